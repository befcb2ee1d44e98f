# Faults inside JUCE code that a deliverable compiles are mended by small patches kept in
# cmake/patches: at configure time the JUCE source is copied into the build tree, the patch is
# applied to the copy, and the deliverable compiles the copy in place of the original. The
# system's JUCE stays as it is. A patch that no longer applies stops the configure.

find_program(QUELLAR_PATCH_EXECUTABLE patch)
if(NOT QUELLAR_PATCH_EXECUTABLE)
    message(FATAL_ERROR "'patch' is needed to mend JUCE's sources in the build tree "
        "(Debian package 'patch', see scripts/install-deps.sh)")
endif()

# Writes `<out_dir>/<relative>`: JUCE's `<module_dir>/<relative>` with `patch_file` applied, and
# then each further patch file given after `out_dir`, in turn.
# JUCE's sources come with CRLF line ends; the copy and the patch use LF. The copy's includes of
# "../" paths name the original's neighbours by their full path: every header stays the one the
# rest of the build includes (JUCE's helpers are guarded by #pragma once, which goes by the file).
function(quellar_patched_juce_source module_dir relative patch_file out_dir)
    set(original "${module_dir}/${relative}")
    get_filename_component(original_dir "${original}" DIRECTORY)
    set(copy "${out_dir}/${relative}")
    set(unpatched "${copy}.unpatched")
    set(patched "${copy}.patched")

    file(READ "${original}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "#include \"../" "#include \"${original_dir}/../" text "${text}")
    file(WRITE "${unpatched}" "${text}")
    file(REMOVE "${patched}")

    set(patch_files "${patch_file}" ${ARGN})
    foreach(each IN LISTS patch_files)
        if(EXISTS "${patched}")
            file(RENAME "${patched}" "${unpatched}")
        endif()
        execute_process(
            COMMAND "${QUELLAR_PATCH_EXECUTABLE}" --batch --forward --fuzz=0 --silent
                    --no-backup-if-mismatch --reject-file=- -o "${patched}" "${unpatched}" "${each}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${each} does not apply to ${original}:\n${output}")
        endif()
    endforeach()

    # Unchanged output keeps its time stamp: a configure run does not rebuild the unit.
    configure_file("${patched}" "${copy}" COPYONLY)
    file(REMOVE "${unpatched}" "${patched}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" ${patch_files})
endfunction()

# JUCE's VST3 client reads the VST2-compatible state a host hands to IComponent::setState (the
# "VstW" header, the fxBank, a "VST3" preset blob and JUCE's private-data trailer) with offsets
# and lengths taken from the data and never checked against its size: one flipped bit in a saved
# project crashes the host. The patch checks each of them and refuses a state that does not fit;
# a state that fits is read exactly as before.
#
# A second patch mends how the editor's view tells Ardour its smallest size: Ardour takes the size
# a view reports right after it is attached as its window's smallest size and asks nothing else,
# so a window could never be made smaller than it opened. In Ardour, that one answer is the
# editor's smallest size; every other answer, and every other host's, is as before.
function(quellar_patch_juce_vst3_client)
    set(wrapper_target juce_audio_plugin_client_VST3)
    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(module_dir "${modules}/juce_audio_plugin_client")
    set(out_dir "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")

    # The client unit includes the wrapper by a relative path: it comes along.
    file(MAKE_DIRECTORY "${out_dir}/VST3")
    configure_file("${module_dir}/juce_audio_plugin_client_VST3.cpp"
        "${out_dir}/juce_audio_plugin_client_VST3.cpp" COPYONLY)
    quellar_patched_juce_source("${module_dir}" "VST3/juce_VST3_Wrapper.cpp"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VST3_Wrapper.patch" "${out_dir}"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VST3_Wrapper_view_size.patch")

    get_target_property(sources ${wrapper_target} INTERFACE_SOURCES)
    set(unit "${module_dir}/juce_audio_plugin_client_VST3.cpp")
    list(FIND sources "${unit}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "${wrapper_target} does not compile ${unit}: the patch cannot "
            "take its place")
    endif()
    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${out_dir}/juce_audio_plugin_client_VST3.cpp")
    set_property(TARGET ${wrapper_target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()
