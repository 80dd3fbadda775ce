# The folders under src/ depend one way: a file may include only from its own folder and the
# folders listed for it. Run at configure time (a wrong include stops the configure) and as the
# test "layering" (cmake -DZINTOLO_SOURCE_DIR=<src> -P CheckLayers.cmake).
#
#   model                   value types every layer shares: scene records, choice lists, IDs
#   engine, synth           the engine library: no parameter tree, no plug-in client
#   state                   scene store and parameter access over the parameter tree
#   presets, generation     preset documents; randomize and mutate
#   export                  the shown loop as a MIDI file, written safely, dragged or saved
#   core                    the plug-in: processor, parameters, host state
#   editor                  the plug-in window
cmake_policy(SET CMP0057 NEW)   # if(IN_LIST) when run as a script

set(ZINTOLO_LAYER_model      model)
set(ZINTOLO_LAYER_engine     model engine)
set(ZINTOLO_LAYER_synth      model synth)
set(ZINTOLO_LAYER_state      model engine synth state)
set(ZINTOLO_LAYER_presets    model engine synth state presets)
set(ZINTOLO_LAYER_generation model engine synth state generation)
set(ZINTOLO_LAYER_export     model engine generation export)
set(ZINTOLO_LAYER_core       model engine synth state presets generation core)
set(ZINTOLO_LAYER_editor     model engine synth state presets generation export core editor)

# The one include against the order that JUCE requires: the processor creates its own editor.
set(ZINTOLO_LAYER_EXCEPTIONS "core/ZintoloAudioProcessor.cpp:editor/ZintoloAudioProcessorEditor.h")

function(zintolo_check_layers source_dir)
    file(GLOB folders LIST_DIRECTORIES true RELATIVE ${source_dir} ${source_dir}/*)
    set(violations "")
    foreach(folder IN LISTS folders)
        if(NOT IS_DIRECTORY ${source_dir}/${folder})
            continue()
        endif()
        if(NOT DEFINED ZINTOLO_LAYER_${folder})
            string(APPEND violations "\n  src/${folder}: a folder with no place in the layer list")
            continue()
        endif()
        file(GLOB_RECURSE files ${source_dir}/${folder}/*.h ${source_dir}/${folder}/*.cpp)
        foreach(file IN LISTS files)
            file(RELATIVE_PATH shown ${source_dir} ${file})
            file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
            foreach(line IN LISTS includes)
                string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
                string(REGEX REPLACE "/.*$" "" target "${included}")
                # Quoted includes name a src/ folder first; a climb out with ".." is never
                # needed, and an angle-bracket include of one of our folders is the same edge.
                if(included MATCHES "\\.\\./")
                    set(allowed FALSE)
                elseif(NOT included MATCHES "/" OR (line MATCHES "<" AND NOT target IN_LIST folders))
                    set(allowed TRUE)
                elseif(target IN_LIST ZINTOLO_LAYER_${folder} OR "${shown}:${included}" IN_LIST ZINTOLO_LAYER_EXCEPTIONS)
                    set(allowed TRUE)
                else()
                    set(allowed FALSE)
                endif()
                if(NOT allowed)
                    string(APPEND violations "\n  src/${shown}: ${line}")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(violations)
        message(FATAL_ERROR "Includes against the layer order:${violations}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND ZINTOLO_SOURCE_DIR)
    zintolo_check_layers(${ZINTOLO_SOURCE_DIR})
endif()
