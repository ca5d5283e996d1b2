# MARUMICHI_SANITIZE picks the sanitizers the game, its tools and tests are built with:
# "address" (AddressSanitizer with UndefinedBehaviorSanitizer; ON means the same), "thread"
# (ThreadSanitizer), or nothing. Each target asks for them with marumichi_sanitize.
set(MARUMICHI_SANITIZE "" CACHE STRING "Sanitizers: address, thread, or empty for none")

if(MARUMICHI_SANITIZE STREQUAL "address" OR MARUMICHI_SANITIZE STREQUAL "ON")
    set(MARUMICHI_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(MARUMICHI_SANITIZE STREQUAL "thread")
    set(MARUMICHI_SANITIZER_FLAGS -fsanitize=thread)
elseif(MARUMICHI_SANITIZE AND NOT MARUMICHI_SANITIZE STREQUAL "OFF")
    message(FATAL_ERROR "MARUMICHI_SANITIZE is address, thread or empty, not '${MARUMICHI_SANITIZE}'")
endif()

function(marumichi_sanitize target)
    if(MARUMICHI_SANITIZER_FLAGS)
        target_compile_options(${target} PRIVATE ${MARUMICHI_SANITIZER_FLAGS}
                                                 -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE ${MARUMICHI_SANITIZER_FLAGS})
    endif()
endfunction()
