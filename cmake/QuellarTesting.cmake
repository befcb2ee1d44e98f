# quellar_add_gtest (TARGET [NAME name] [SHARDS n] [FILTER pattern] [PROPERTIES prop value ...])
#
# Registers a GoogleTest executable with CTest as a few shards, each a run of the whole executable
# that GoogleTest's own sharding gives every n-th test. Every test still runs, once; what this saves
# is a process start (and CTest's bookkeeping) per test, which under the sanitizers costs more than
# most of our unit tests themselves.
#
# NAME     prefix of the CTest names (default: the target's name); the shards are NAME/1of4 ...
# SHARDS   number of shards (default QUELLAR_TEST_SHARDS)
# FILTER   a --gtest_filter pattern; use it to put tests that must run alone into an entry of
#          their own (with PROPERTIES RUN_SERIAL TRUE) and to leave them out of the others.
# PROPERTIES  further CTest properties for every shard. ENVIRONMENT entries are kept beside the
#          shard's own variables.

set(QUELLAR_TEST_SHARDS 4 CACHE STRING "CTest entries per unit-test executable")

function(quellar_add_gtest target)
    cmake_parse_arguments(ARG "" "NAME;SHARDS;FILTER" "PROPERTIES" ${ARGN})
    if(NOT ARG_NAME)
        set(ARG_NAME ${target})
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS ${QUELLAR_TEST_SHARDS})
    endif()

    # ENVIRONMENT is a list of its own: take it out of the other properties, to add the shard's.
    set(env "")
    set(props "")
    set(take_env FALSE)
    foreach(item IN LISTS ARG_PROPERTIES)
        if(item STREQUAL "ENVIRONMENT")
            set(take_env TRUE)
        elseif(take_env)
            list(APPEND env "${item}")
            set(take_env FALSE)
        else()
            list(APPEND props "${item}")
        endif()
    endforeach()

    set(args --gtest_color=no)
    if(ARG_FILTER)
        list(APPEND args "--gtest_filter=${ARG_FILTER}")
    endif()

    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE 0 ${last})
        math(EXPR number "${index} + 1")
        set(test_name "${ARG_NAME}/${number}of${ARG_SHARDS}")
        add_test(NAME "${test_name}" COMMAND ${target} ${args}
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
        set(shard_env ${env} "GTEST_TOTAL_SHARDS=${ARG_SHARDS}" "GTEST_SHARD_INDEX=${index}")
        set_tests_properties("${test_name}" PROPERTIES ENVIRONMENT "${shard_env}" ${props})
    endforeach()
endfunction()
