# Faults inside JUCE code that a deliverable compiles are mended by small patches kept in
# cmake/patches: at configure time the JUCE source is copied into the build tree, the patch is
# applied to the copy, and the deliverable compiles the copy in place of the original. The
# system's JUCE stays as it is. A patch that no longer applies stops the configure.

include_guard(GLOBAL)

find_program(QUELLAR_PATCH_EXECUTABLE patch)
if(NOT QUELLAR_PATCH_EXECUTABLE)
    message(FATAL_ERROR "'patch' is needed to mend JUCE's sources in the build tree "
        "(Debian package 'patch', see scripts/install-deps.sh)")
endif()

# Writes `<out_dir>/<relative>`: JUCE's `<module_dir>/<relative>` with `patch_file` applied, and
# then each further patch file given after `out_dir`, in turn.
# JUCE's sources come with CRLF line ends; the copy and the patch use LF. The copy's includes of
# "../" paths, and of files beside the original, name the original's neighbours by their full
# path: every header stays the one the rest of the build includes (JUCE's helpers are guarded by
# #pragma once, which goes by the file).
function(quellar_patched_juce_source module_dir relative patch_file out_dir)
    set(original "${module_dir}/${relative}")
    get_filename_component(original_dir "${original}" DIRECTORY)
    set(copy "${out_dir}/${relative}")
    set(unpatched "${copy}.unpatched")
    set(patched "${copy}.patched")

    file(READ "${original}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "#include \"../" "#include \"${original_dir}/../" text "${text}")
    string(REGEX MATCHALL "#include \"[^\"/]+\"" beside "${text}")
    list(REMOVE_DUPLICATES beside)
    foreach(include IN LISTS beside)
        string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" name "${include}")
        if(EXISTS "${original_dir}/${name}")
            string(REPLACE "${include}" "#include \"${original_dir}/${name}\"" text "${text}")
        endif()
    endforeach()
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

# Makes the JUCE module target `target` compile `patched_unit` in place of its unit
# `original_unit` (both full paths), at the same place among its sources. A target that does not
# compile `original_unit` stops the configure.
function(quellar_swap_juce_unit target original_unit patched_unit)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources "${original_unit}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "${target} does not compile ${original_unit}: the patch cannot "
            "take its place")
    endif()
    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${patched_unit}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

# Compiles the plug-in client unit `unit` (e.g. juce_audio_plugin_client_VST3.cpp) of the wrapper
# target `wrapper_target` from a build-tree copy whose wrapper source `wrapper` (relative to the
# module) has `patch_file` applied, then each further patch file given after it, in turn.
function(quellar_patch_juce_client wrapper_target unit wrapper patch_file)
    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(module_dir "${modules}/juce_audio_plugin_client")
    set(out_dir "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")

    # The client unit includes the wrapper by a relative path: it comes along.
    get_filename_component(wrapper_dir "${wrapper}" DIRECTORY)
    file(MAKE_DIRECTORY "${out_dir}/${wrapper_dir}")
    configure_file("${module_dir}/${unit}" "${out_dir}/${unit}" COPYONLY)
    quellar_patched_juce_source("${module_dir}" "${wrapper}" "${patch_file}" "${out_dir}" ${ARGN})

    quellar_swap_juce_unit(${wrapper_target} "${module_dir}/${unit}" "${out_dir}/${unit}")
endfunction()

# JUCE's VST3 client, mended where a host's input could make it fail:
# - it reads the VST2-compatible state a host hands to IComponent::setState (the "VstW" header,
#   the fxBank, a "VST3" preset blob and JUCE's private-data trailer) with offsets and lengths
#   taken from the data and never checked against its size: one flipped bit in a saved project
#   crashes the host. The patch checks each of them and refuses a state that does not fit; a
#   state that fits is read exactly as before.
# - a process call with more samples than setupProcessing's maximum overran the scratch buffers
#   sized for that maximum; such a block is now processed in pieces of the prepared size (at
#   least one sample), as the same audio in smaller blocks would be.
# - getState ignored how many bytes the host's stream reported taken; it now writes the rest
#   again until everything is taken, and reports a stream that fails or takes nothing as failed.
# - a parameter value from the host that is not a finite number (setNormalized, the changes that
#   come with a process call) is refused: JUCE kept NaN and clamped infinities to an end.
# A second patch, applied after it, mends how the editor's view tells Ardour its smallest size:
# Ardour takes the size a view reports right after it is attached as its window's smallest size
# and asks nothing else, so a window could never be made smaller than it opened. In Ardour, that
# one answer is the editor's smallest size; every other answer, and every other host's, is as
# before.
# A third: on Linux the client keeps the host's run loop once for each open view, and a host
# (JUCE's own, Ardour) gives every view the same loop. A view's removal erased every registration
# of that loop, so the module's other open views got no more events: closing or removing one
# instance's editor left the others dead. It now takes away one registration.
function(quellar_patch_juce_vst3_client)
    quellar_patch_juce_client(juce_audio_plugin_client_VST3 juce_audio_plugin_client_VST3.cpp
        "VST3/juce_VST3_Wrapper.cpp" "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VST3_Wrapper.patch"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VST3_Wrapper_view_size.patch"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VST3_Wrapper_run_loops.patch")
endfunction()

# JUCE's VST2 client frees its channel lists when the host suspends it (effMainsChanged (0)); a
# process call that came while suspended wrote through them. Such a call now resumes first, as
# one that comes before the first resume always did. A parameter value that is not a finite
# number is refused, where JUCE clamped infinities to an end of the range.
# A second patch, applied after it: a host closing the editor while a box was up (any modal
# window) got a close call that cancelled the box and left the editor to be deleted later. The
# editor outlived the host's window; the host's release of the plug-in then deleted it on the
# host's thread while the message thread painted it (a crash), or in Ardour waited for ever for a
# message thread the editor kept stopped. Without modal loops (our build) the editor is deleted
# within the close call, and its boxes with it (gui/DialogLayer); another editor's box is left up.
function(quellar_patch_juce_vst2_client)
    quellar_patch_juce_client(juce_audio_plugin_client_VST juce_audio_plugin_client_VST2.cpp
        "VST/juce_VST_Wrapper.cpp" "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VST_Wrapper.patch"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VST_Wrapper_editor_close.patch")
endfunction()

# In the variable `text_var`, the text of a JUCE file of the folder `dir`, names each quoted include
# of a file in that folder (by a path relative to it) by the file's full path, except the paths
# given after `dir`, which stay as written (the patched files the copy finds beside itself).
function(quellar_include_originals text_var dir)
    set(kept ${ARGN})
    set(text "${${text_var}}")
    string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
    list(REMOVE_DUPLICATES includes)
    foreach(include IN LISTS includes)
        string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" path "${include}")
        if(EXISTS "${dir}/${path}" AND NOT path IN_LIST kept)
            string(REPLACE "${include}" "#include \"${dir}/${path}\"" text "${text}")
        endif()
    endforeach()
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes `text` to `file`, leaving a file that already holds it untouched: its time stamp stays,
# so a configure run does not rebuild what includes it.
function(quellar_write_if_changed file text)
    file(WRITE "${file}.new" "${text}")
    configure_file("${file}.new" "${file}" COPYONLY)
    file(REMOVE "${file}.new")
endfunction()

# Makes every target that compiles the JUCE module `module` (e.g. juce_gui_basics) compile its
# unit from a build-tree copy in which the module's source `relative` has `patch_file` applied,
# then each further patch file given after it, in turn. After the word SOURCE, another of the
# module's sources and its patch files follow in the same way.
function(quellar_patch_juce_module module relative patch_file)
    get_target_property(modules juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set(module_dir "${modules}/${module}")
    set(out_dir "${CMAKE_BINARY_DIR}/juce-patched/${module}")

    set(patched_sources "")
    set(group "${relative}" "${patch_file}")
    # A last SOURCE closes the last group.
    foreach(arg IN LISTS ARGN ITEMS SOURCE)
        if(arg STREQUAL "SOURCE")
            list(POP_FRONT group source first_patch)
            quellar_patched_juce_source("${module_dir}" "${source}" "${first_patch}" "${out_dir}"
                ${group})
            list(APPEND patched_sources "${source}")
            set(group "")
        else()
            list(APPEND group "${arg}")
        endif()
    endforeach()

    # The module's unit, beside the patched files: it includes those by their relative paths and
    # every other of the module's files by the original's full path.
    set(unit "${module_dir}/${module}.cpp")
    file(READ "${unit}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    quellar_include_originals(text "${module_dir}" ${patched_sources})
    # juce_core's own unit includes its module header by a relative path: where that header is
    # patched (quellar_patch_juce_core_header), the unit takes the patched one like every other
    # source does.
    if(module STREQUAL "juce_core" AND QUELLAR_PATCHED_JUCE_CORE_HEADER)
        string(REPLACE "#include \"${module_dir}/juce_core.h\""
            "#include \"${QUELLAR_PATCHED_JUCE_CORE_HEADER}\"" text "${text}")
    endif()
    quellar_write_if_changed("${out_dir}/${module}.cpp" "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${unit}")

    quellar_swap_juce_unit(${module} "${unit}" "${out_dir}/${module}.cpp")
endfunction()

# JUCE's X11 windowing hands a pointer move to the components with the mouse buttons it believes
# held when it handles the move; a query of the buttons held now (PopupMenu asks while a menu is
# open) puts those in. A move the program handles late, after the user has pressed a button
# elsewhere, then arrives as a press where the pointer was before: the drag that follows works
# the control the pointer had only passed over. The patch drops from a move the buttons its own
# state says were up; a move handled in time carries exactly what it did.
# A second patch, applied after it: in a plug-in, JUCE's X connection sends its errors to the
# handler the host has set for the process, and a GTK host's (Ardour's) ends the program. A
# request that reaches a window the host has just destroyed (JUCE walks up the window tree from
# the focus or from its own window to the host's) fails with BadWindow or BadDrawable; the
# plug-in's connection drops those two, as a JUCE program's own handler drops every error. A
# program's connection, and every other error, is as before.
# A third patch and one of the pop-up menu's: JUCE closes an open menu when, after one of the
# program's windows has had the keyboard focus, none has it, as though the user had gone to another
# program. A click in a plug-in's editor makes the window manager give the focus to the host's
# top-level window, and the host hands it on in its own time (JUCE's host to the embedded window,
# GTK to a window of its own inside the top-level one); on a busy machine that came after the menu
# opened on the click, which then closed at once. A menu now counts the focus on a window of the
# host's around the window it was opened from as its program's while the pointer is on that window
# or on the menu (the X11 window system says where the focus is; the program's editor asks the
# same), even where JUCE no longer counts the program as the foreground one: that flag goes off when
# a focused window of the program's loses the focus, and no event turns it on again when the focus
# goes from the editor's window to the host's around it, from the menu's window to the host's with
# the pointer on the menu, or to a window beside the editor (the key proxy of JUCE's own XEmbed
# host). Where that flag is off, a menu also asks the display whether one of the program's windows
# has the focus: the host hands it back to the editor's window, and the event that tells the
# program can still wait when the menu looks. A click in the host's window outside the editor, and
# the focus going anywhere else, close it as before.
# Every target that compiles juce_gui_basics compiles the patched unit.
function(quellar_patch_juce_gui_basics)
    quellar_patch_juce_module(juce_gui_basics "native/x11/juce_linux_XWindowSystem.cpp"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_linux_XWindowSystem.patch"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_linux_XWindowSystem_errors.patch"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_linux_XWindowSystem_focus_around.patch"
        SOURCE "menus/juce_PopupMenu.cpp"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_PopupMenu_host_focus.patch")
endfunction()

# JUCE's OpenGL render thread, shared by every context of a loaded module, initialises a new
# context on its first frame and left it active on the thread when that frame stopped right
# after (nothing to draw yet, or the message thread taking a context off the thread's list).
# The message thread shuts a context down by making it active itself and destroying it: one
# destroyed while still active on the render thread was freed under it, and the render thread's
# next glXMakeCurrent crashed inside Mesa. With two editors of one plug-in open in a host, one
# closing or restored while the other's context starts, that is a crash in the host. The patch
# gives up the context at every way out of that first frame, as every later frame always did;
# what is drawn does not change. Every target that compiles juce_opengl compiles the patched
# unit.
function(quellar_patch_juce_opengl)
    quellar_patch_juce_module(juce_opengl "opengl/juce_OpenGLContext.cpp"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_OpenGLContext.patch")
endfunction()

# JUCE's XML parser appended each character reference of an attribute value to the value's
# string on its own, and a string grows only to the size it needs: each reference copied the
# whole value so far, and a value of n references took time in n squared (a million references,
# as a damaged or crafted document may hold, kept a thread busy for over a minute). The patch
# collects the value in a buffer that grows geometrically and appends it to the string once;
# the bytes, and so the tree, are exactly what they were. Every target that compiles juce_core
# (the deliverables, the unit tests and the host harness) compiles the patched unit.
# A second source: JUCE's replace of every match in a string searched the result after each
# replacement from an index counted before it. Where taking a match out joined the bytes beside it
# into one character (a lead byte before the match and continuation bytes after it, which no
# well-formed text holds), the index lay past later matches, and they stayed. The matches are now
# those of the text as it is, left to right, with the text between them copied as its bytes are;
# for well-formed text that is exactly what the search of the result found.
function(quellar_patch_juce_core)
    quellar_patch_juce_module(juce_core "xml/juce_XmlDocument.cpp"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_XmlDocument.patch"
        SOURCE "text/juce_String.cpp" "${PROJECT_SOURCE_DIR}/cmake/patches/juce_String.patch")
endfunction()

# Makes every source of this project that includes <juce_core/juce_core.h> compile juce_core's
# header `relative` (e.g. text/juce_CharPointer_UTF8.h) with `patch_file` applied. A patched copy of
# the module header, which includes the patched file and every other of the module's headers by
# the original's full path, lies in an include folder put before JUCE's own for every target
# defined after this call (so call it from the top-level directory, before any target), and
# juce_core's unit includes it too (see quellar_patch_juce_module). The header is inline code that
# every source compiles: one source compiled against the original would be another definition of
# the same classes, so a source that includes both fails to compile. A target that must compile
# JUCE as it is (tests/base's unpatched parser) sets its include folders itself.
function(quellar_patch_juce_core_header relative patch_file)
    get_target_property(modules juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    set(module_dir "${modules}/juce_core")
    set(include_dir "${CMAKE_BINARY_DIR}/juce-patched/include")
    set(out_dir "${include_dir}/juce_core")

    get_filename_component(relative_dir "${relative}" DIRECTORY)
    file(MAKE_DIRECTORY "${out_dir}/${relative_dir}")
    quellar_patched_juce_source("${module_dir}" "${relative}" "${patch_file}" "${out_dir}")

    set(header "${module_dir}/juce_core.h")
    file(READ "${header}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(FIND "${text}" "#include \"${relative}\"" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${header} does not include ${relative}: the patch cannot take its place")
    endif()
    quellar_include_originals(text "${module_dir}" "${relative}")
    quellar_write_if_changed("${out_dir}/juce_core.h" "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")

    include_directories(BEFORE "${include_dir}")
    set(QUELLAR_PATCHED_JUCE_CORE_HEADER "${out_dir}/juce_core.h" PARENT_SCOPE)
endfunction()

# JUCE's UTF-8 strings, mended where bytes that are no well-formed UTF-8 (a Linux file name in
# Latin-1 or another older encoding, a Windows host's text in its code page) made them read or
# write outside their memory, or lose or mix up what the bytes hold. JUCE counted, copied, stepped
# forward, stepped back and read such bytes each by a rule of its own: a lead byte without its
# continuation bytes decoded as a null (the name ended there for every comparison and search), a
# step forward swallowed the characters after it (".txt") and could pass the terminating null,
# a step back took up to three stray continuation bytes at once (so a search from the end, a trim
# or a cut landed elsewhere than the position it had counted, and before the string's memory),
# and a count by decoding sized fewer bytes than a copy then wrote.
# Now every byte that belongs to no character (a continuation byte that no lead byte claims, a
# lead byte without the continuation bytes it announces, the lead byte of an overlong form) reads
# as a value of its own (0x1FFF00 + the byte: far above every character, where only 4-byte forms
# reach), and is written back as that one byte and counted as one. Every byte sequence so reads
# as values that write back as the very same bytes, and every operation (the step forward, the
# step back, the length, the read, the count, the copy) takes the same units: counts are what is
# copied, a search from the end finds what a search from the start finds, and two different byte
# sequences never compare equal. The step back reads no further back than a character reaches;
# before a string's text lies its byte count, whose last bytes are zero, so it never passes the
# start.
# Well-formed text, and what JUCE itself writes (surrogate halves, values above U+10FFFF from a
# Windows name), read, count, copy and step exactly as before; only the 4-byte forms of those 128
# values read as bytes of their own, and JUCE writes the values as the byte they stand for (UTF-16
# holding a second surrogate half followed by another is what made them; it still comes back as
# the same units).
function(quellar_patch_juce_core_utf8)
    quellar_patch_juce_core_header("text/juce_CharPointer_UTF8.h"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_CharPointer_UTF8.patch")
    set(QUELLAR_PATCHED_JUCE_CORE_HEADER "${QUELLAR_PATCHED_JUCE_CORE_HEADER}" PARENT_SCOPE)
endfunction()

# JUCE's VST2 hosting keeps a list of the open plug-in editor windows, whose keys a hook on each
# plug-in window hands to the host. A window being deleted left the list in its destructor, but
# the teardown of its members after that can activate it once more, which put it back: the list
# then held the freed window, and the hook read it for every message to another plug-in window,
# and wrote into it through a SafePointer: into whatever had taken the window's memory since. With
# two instances' editors closed and reopened in turn, as the harness's editors command does, the
# freed window stayed listed in every run seen; under Wine's heap checks, which keep freed
# memory from reuse and fill it, the hook then faulted on it in every such run of three cycles.
# The patch leaves a window being deleted out of the list; every other window is listed as
# before. Only the host harness hosts VST2 plug-ins; the other targets that compile
# juce_audio_processors compile the patched unit without that code.
function(quellar_patch_juce_audio_processors)
    quellar_patch_juce_module(juce_audio_processors "format_types/juce_VSTPluginFormat.cpp"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VSTPluginFormat.patch")
endfunction()
