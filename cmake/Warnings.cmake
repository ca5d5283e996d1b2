# Warnings for every target of ours; MARUMICHI_WERROR turns them into errors (CI does).
option(MARUMICHI_WERROR "Treat warnings as errors" OFF)

function(marumichi_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion -Wnon-virtual-dtor
                                             -Wold-style-cast -Woverloaded-virtual)
    if(MARUMICHI_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
