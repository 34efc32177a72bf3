# The factory content the program writes where it is missing when it starts (presets/factory_content.h):
# the "Factory" pack's presets, the stock images new packs take in turn ("generic") and the image
# of a pack without one ("_DEFAULT.png", shared with the browser's set). Each file's destination
# follows from its name and extension, so a file joins by one line below. The presets are made by
# tools/factory_kits, the images rendered from resources/art/generic by scripts/render-art.sh.
set(vamba_factory_resource_files
    "resources/factory/Factory/Analog Tight.orvelo"
    "resources/factory/Factory/Boom Eight.orvelo"
    "resources/factory/Factory/Bright Percussion.orvelo"
    "resources/factory/Factory/Deep Sub.orvelo"
    "resources/factory/Factory/Dry Wood.orvelo"
    "resources/factory/Factory/Iron Works.orvelo"
    "resources/factory/Factory/Lo-Fi Dust.orvelo"
    "resources/factory/Factory/Long Toms.orvelo"
    "resources/factory/Factory/Minimal Click.orvelo"
    "resources/factory/Factory/Soft Brush.orvelo"
    "resources/factory/Factory/Trash Drive.orvelo"
    "resources/factory/Factory/Wide Hall.orvelo"
    resources/factory/generic/Amber_Rings.png
    resources/factory/generic/Aqua_Wave.png
    resources/factory/generic/Blue_Steps.png
    resources/factory/generic/Green_Comb.png
    resources/factory/generic/Rose_Burst.png
    resources/factory/generic/Violet_Faders.png
    resources/presets_gui/_DEFAULT.png)

vamba_add_resource_set(vamba_factory_resource_data vamba::presets::factory_resource_data
    factory_resource_data.h ${vamba_factory_resource_files})

target_link_libraries(vamba PRIVATE vamba_factory_resource_data)
