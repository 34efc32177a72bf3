# The editor's two embedded resource sets, compiled into the program and opened by file name
# (gui/look/resource_set.h). A file joins a set by one line in the set's list below.
# The skin PNGs are rendered from the SVG sources in resources/art by scripts/render-art.sh and
# committed, so the build itself needs no SVG renderer.

# The editor's set: skins, icons, logos and fonts.
set(vamba_gui_resource_files
    resources/gui/skins/Vamba_BG_D.png
    resources/gui/skins/Vamba_Mix_BG.png
    resources/gui/skins/Vamba_Fader_D.png
    resources/gui/skins/Vamba_Calibration_Ring_Base_D.png
    resources/gui/skins/Vamba_Buttons_Human_D.png
    resources/gui/skins/Vamba_Buttons_Limit_D.png
    resources/gui/skins/Vamba_Buttons_Other_D.png
    resources/gui/skins/Vamba_Buttons_Mix_D.png
    resources/gui/skins/Vamba_Buttons_Reverb_D.png
    resources/gui/skins/Vamba_Slider_Base.png
    resources/gui/skins/Vamba_Knob_Base.png
    resources/gui/logos/Vamba_Logo.svg
    resources/gui/logos/Vamba_OA_Logo.svg
    resources/gui/icons/Vamba_Bypass_Pointer.svg
    resources/gui/icons/Vamba_Icon_Browser.svg
    resources/gui/icons/Vamba_Icon_Burger.svg
    resources/gui/icons/Vamba_Icon_Check.svg
    resources/gui/icons/Vamba_Icon_Close.svg
    resources/gui/icons/Vamba_Icon_DandD.svg
    resources/gui/icons/Vamba_Icon_Duck.svg
    resources/gui/icons/Vamba_Icon_Edit.svg
    resources/gui/icons/Vamba_Icon_Info.svg
    resources/gui/icons/Vamba_Icon_Level.svg
    resources/gui/icons/Vamba_Icon_Midi_Off.svg
    resources/gui/icons/Vamba_Icon_Midi_On.svg
    resources/gui/icons/Vamba_Icon_Pan.svg
    resources/gui/icons/Vamba_Icon_Random.svg
    resources/gui/icons/Vamba_Icon_Reset.svg
    resources/gui/icons/Vamba_Icon_Save.svg
    resources/gui/icons/Vamba_Icon_Settings.svg
    resources/gui/icons/Vamba_Icon_Switch.svg
    resources/gui/icons/Icon_Left.svg
    resources/gui/icons/Icon_Right.svg
    resources/gui/icons/Icon_Delete.svg
    resources/fonts/Inter-Medium.otf
    resources/fonts/Manrope-SemiBold.ttf
    resources/fonts/Manrope-Regular.ttf
    resources/fonts/Manrope-Medium.ttf
    resources/fonts/DejaVuSans.ttf)

# The preset browser's set: its single-colour icons (drawn white, recoloured when painted) and the
# stock pack image.
set(vamba_presets_gui_resource_files
    resources/presets_gui/Icon_Left.svg
    resources/presets_gui/Icon_Right.svg
    resources/presets_gui/Icon_Random.svg
    resources/presets_gui/Icon_Save.svg
    resources/presets_gui/Icon_Delete.svg
    resources/presets_gui/Icon_Close.svg
    resources/presets_gui/Icon_Search.svg
    resources/presets_gui/Icon_Load.svg
    resources/presets_gui/Icon_CreateNew.svg
    resources/presets_gui/Icon_Shop.svg
    resources/presets_gui/Icon_Edit.svg
    resources/presets_gui/Icon_Burger.svg
    resources/presets_gui/Pack_Show.svg
    resources/presets_gui/Pack_Hide.svg
    resources/presets_gui/_DEFAULT.png)

# One static library per set: JUCE's resource compiler turns every file into a byte array in a
# unit of its own (so ccache keeps the unchanged ones) plus a table of the original file names.
# Unlike juce_add_binary_data, the units are rebuilt when a file's contents change.
function(vamba_add_resource_set target namespace header)
    set(folder "${CMAKE_BINARY_DIR}/resource_sets/${target}")
    file(MAKE_DIRECTORY ${folder})
    set(inputs)
    set(outputs "${folder}/${header}")
    set(index 1)
    foreach(file IN LISTS ARGN)
        list(APPEND inputs "${CMAKE_SOURCE_DIR}/${file}")
        list(APPEND outputs "${folder}/BinaryData${index}.cpp")
        math(EXPR index "${index} + 1")
    endforeach()
    list(JOIN inputs "\n" listing)
    file(WRITE "${folder}/input_file_list" "${listing}\n")
    add_custom_command(OUTPUT ${outputs}
        COMMAND juce::juceaide binarydata "${namespace}" "${header}" "${folder}" "${folder}/input_file_list"
        DEPENDS "${folder}/input_file_list" ${inputs}
        COMMENT "Embedding the files of ${target}"
        VERBATIM)
    add_library(${target} STATIC ${outputs})
    target_include_directories(${target} INTERFACE ${folder})
endfunction()

vamba_add_resource_set(vamba_gui_resource_data vamba::gui::gui_resource_data
    gui_resource_data.h ${vamba_gui_resource_files})
vamba_add_resource_set(vamba_presets_gui_resource_data vamba::gui::presets_gui_resource_data
    presets_gui_resource_data.h ${vamba_presets_gui_resource_files})

target_link_libraries(vamba PRIVATE vamba_gui_resource_data vamba_presets_gui_resource_data)
