#include <cstdio>

// The standalone application shell is not built yet: say so and fail, so the run command reports it.
int main()
{
    std::fputs ("Vamba: the standalone application is not available in this build yet.\n", stderr);
    return 1;
}
