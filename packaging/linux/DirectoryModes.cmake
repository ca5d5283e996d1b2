# cpack runs this on the staged files before packing them. The folders it makes on the way to the
# installed files get mkdir's modes less the umask: whoever packs must not change the package.
if(NOT CPACK_TEMPORARY_DIRECTORY)
    message(FATAL_ERROR "DirectoryModes.cmake: no CPACK_TEMPORARY_DIRECTORY")
endif()
file(CHMOD_RECURSE ${CPACK_TEMPORARY_DIRECTORY}
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
