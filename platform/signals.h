#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

/** Single-threaded signals and slots.

    A signal keeps its slots in a doubly linked list: each node owns its successor and points back at
    its predecessor. Disconnecting unlinks a node but leaves its own forward link in place, so an
    emission that is standing on that node (or will pass over it) still finds the rest of the list.
    Emission takes no heap memory, so a signal may be emitted on the audio thread as long as nobody
    connects or disconnects on another thread at the same time. */
namespace rocket
{
namespace detail
{
    struct slot_node
    {
        virtual ~slot_node() = default;

        std::shared_ptr<slot_node> next; // owning forward link (the last node links to the head)
        slot_node* prev = nullptr;
        std::uint64_t serial = 0; // connection order, lets an emission skip slots added while it runs
        bool linked = false;

        void unlink() noexcept
        {
            if (! linked)
                return;
            linked = false;
            // Keep ourselves alive while the predecessor's link to us is replaced.
            auto self = prev->next;
            prev->next = next;
            next->prev = prev;
        }
    };

    template <typename... Args>
    struct function_node final : slot_node
    {
        explicit function_node (std::function<void (Args...)> f) : function (std::move (f)) {}
        std::function<void (Args...)> function;
    };

    /** The list's head: its serial counter numbers the connections. */
    struct head_node final : slot_node
    {
        std::uint64_t next_serial = 1;
    };
} // namespace detail

/** A handle on one slot of a signal. Copyable; empty when default-constructed. Outliving the signal is
    safe: the handle then reports itself disconnected. */
class connection
{
public:
    connection() = default;
    explicit connection (std::weak_ptr<detail::slot_node> node) noexcept : slot (std::move (node)) {}

    bool is_connected() const noexcept
    {
        const auto node = slot.lock();
        return node != nullptr && node->linked;
    }

    void disconnect() noexcept
    {
        if (const auto node = slot.lock())
            node->unlink();
        slot.reset();
    }

private:
    std::weak_ptr<detail::slot_node> slot;
};

/** A connection that ends its subscription when it is destroyed or assigned over. Move-only. */
class scoped_connection
{
public:
    scoped_connection() = default;
    scoped_connection (connection c) noexcept : conn (std::move (c)) {} // implicit, so `scoped_connection s = sig.connect (...)` reads naturally
    ~scoped_connection() { conn.disconnect(); }

    scoped_connection (scoped_connection&& other) noexcept : conn (std::exchange (other.conn, {})) {}
    scoped_connection& operator= (scoped_connection&& other) noexcept
    {
        if (this != &other)
        {
            conn.disconnect();
            conn = std::exchange (other.conn, {});
        }
        return *this;
    }
    scoped_connection& operator= (connection c) noexcept
    {
        conn.disconnect();
        conn = std::move (c);
        return *this;
    }

    scoped_connection (const scoped_connection&) = delete;
    scoped_connection& operator= (const scoped_connection&) = delete;

    bool is_connected() const noexcept { return conn.is_connected(); }
    void disconnect() noexcept { conn.disconnect(); }

private:
    connection conn;
};

/** Holds any number of connections and ends them all when it is destroyed. Move-only. */
class scoped_connection_container
{
public:
    scoped_connection_container() = default;
    scoped_connection_container (std::initializer_list<connection> list) { append (list); }
    ~scoped_connection_container() { disconnect(); }

    scoped_connection_container (scoped_connection_container&&) noexcept = default;
    scoped_connection_container& operator= (scoped_connection_container&& other) noexcept
    {
        if (this != &other)
        {
            disconnect();
            connections = std::move (other.connections);
        }
        return *this;
    }

    void append (connection c)
    {
        // Connections that ended elsewhere are dropped when the storage is full, so a container that
        // lives long and sees many short subscriptions does not grow without bound.
        if (connections.size() == connections.capacity())
            std::erase_if (connections, [] (const scoped_connection& s) { return ! s.is_connected(); });
        connections.emplace_back (std::move (c));
    }

    /** Takes over a scoped connection, which then ends with the container instead. */
    void append (scoped_connection&& c)
    {
        if (connections.size() == connections.capacity())
            std::erase_if (connections, [] (const scoped_connection& s) { return ! s.is_connected(); });
        connections.emplace_back (std::move (c));
    }

    void append (std::initializer_list<connection> list)
    {
        for (const auto& c : list)
            append (c);
    }

    scoped_connection_container& operator+= (connection c)
    {
        append (std::move (c));
        return *this;
    }

    scoped_connection_container& operator+= (std::initializer_list<connection> list)
    {
        append (list);
        return *this;
    }

    /** Ends every held connection, last added first. */
    void disconnect() noexcept
    {
        while (! connections.empty())
            connections.pop_back();
    }

private:
    std::vector<scoped_connection> connections;
};

template <typename Signature>
class signal;

/** A list of slots called in connection order. Move-only. A slot may connect and disconnect slots
    (itself included) while the signal is being emitted: a slot disconnected before its turn is not
    called, and a slot connected during an emission is first called by the next emission. */
template <typename... Args>
class signal<void (Args...)>
{
public:
    using slot_type = std::function<void (Args...)>;

    signal() = default;
    ~signal() { clear(); }

    signal (signal&&) noexcept = default;
    signal& operator= (signal&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            head = std::move (other.head);
        }
        return *this;
    }

    signal (const signal&) = delete;
    signal& operator= (const signal&) = delete;

    template <typename Function>
    connection connect (Function&& function)
    {
        static_assert (std::is_invocable_v<Function&, Args&...>, "slot must be callable with the signal's arguments");
        if (head == nullptr)
        {
            head = std::make_shared<detail::head_node>();
            head->next = head; // an empty ring: the head links to itself
            head->prev = head.get();
            head->linked = true;
        }

        auto node = std::make_shared<detail::function_node<Args...>> (slot_type (std::forward<Function> (function)));
        node->serial = head->next_serial++;
        node->linked = true;

        auto* last = head->prev;
        node->prev = last;
        node->next = std::move (last->next);
        last->next = node;
        head->prev = node.get();

        return connection { std::weak_ptr<detail::slot_node> (node) };
    }

    /** Calls every slot that was connected when the emission began and is still connected when its
        turn comes. Arguments are passed to each slot as lvalues. */
    void operator() (Args... args) const
    {
        if (head == nullptr)
            return;

        const auto keep_head = head; // a slot may destroy or move the signal
        const auto end_serial = keep_head->next_serial;

        for (auto node = keep_head->next; node != nullptr && node != keep_head; node = node->next)
        {
            if (node->serial >= end_serial)
                break;
            if (node->linked)
                static_cast<detail::function_node<Args...>&> (*node).function (args...);
        }
    }

    /** Disconnects every slot. */
    void clear() noexcept
    {
        if (head == nullptr)
            return;

        // Break the ring node by node (no recursive release of a long chain).
        auto node = std::exchange (head->next, nullptr);
        while (node != nullptr && node != head)
        {
            node->linked = false;
            node->prev = nullptr;
            node = std::exchange (node->next, nullptr);
        }
        head->linked = false;
        head->prev = nullptr;
        head.reset();
    }

    bool empty() const noexcept { return head == nullptr || head->next == head; }

private:
    std::shared_ptr<detail::head_node> head;
};
} // namespace rocket
