# Install rules in the Debian games layout, and the .deb: cmake --build build --target package
#   P/games/marumichi                         the game
#   P/share/games/marumichi/{img,snd}         its pictures and sounds
#   P/share/applications, P/share/icons/hicolor/<size>/apps, P/share/metainfo, P/share/man/man6
#   P/share/doc/marumichi/{copyright,changelog.gz}
# The replay tool and the asset generator are development tools and are not installed.

set(MARUMICHI_APP_ID invalid.marumichi.Marumichi)
set(MARUMICHI_MAINTAINER "The Marumichi developers <marumichi@marumichi.invalid>")

# AppStream takes screenshots only as web addresses, and the project has none to name. Given
# the folder address where docs/screenshots/ is published, the README's screenshots are listed.
set(MARUMICHI_SCREENSHOT_URL "" CACHE STRING
    "Web folder holding docs/screenshots/*.png, for the AppStream metadata (empty: none listed)")
set(MARUMICHI_METAINFO_SCREENSHOTS "")
if(MARUMICHI_SCREENSHOT_URL)
    string(APPEND MARUMICHI_METAINFO_SCREENSHOTS "  <screenshots>\n")
    set(type default)
    foreach(shot difficulty:Title countdown:Countdown driving:Driving cutin:Passenger
                 finish:Finish result:Result)
        string(REPLACE ":" ";" shot ${shot})
        list(GET shot 0 file)
        list(GET shot 1 caption)
        string(APPEND MARUMICHI_METAINFO_SCREENSHOTS
               "    <screenshot type=\"${type}\">\n"
               "      <caption>${caption}</caption>\n"
               "      <image>${MARUMICHI_SCREENSHOT_URL}/${file}.png</image>\n"
               "    </screenshot>\n")
        set(type extra)
    endforeach()
    string(APPEND MARUMICHI_METAINFO_SCREENSHOTS "  </screenshots>\n")
endif()

# packaging/changelog is the one list of changes (the .deb's changelog.gz, the zip's README.txt);
# its newest entry must be this version, and its date is the release date the manual page and the
# metadata show.
set(packaging_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packaging_changelog})
file(STRINGS ${packaging_changelog} changelog_head LIMIT_COUNT 1)
file(STRINGS ${packaging_changelog} changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^marumichi \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}")
endif()
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(month -1)
if(changelog_trailer MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(FIND month_names ${CMAKE_MATCH_2} month)
    set(day 0${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
endif()
if(month EQUAL -1)
    message(FATAL_ERROR "packaging/changelog: no date in the newest entry's last line")
endif()
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
set(month 0${month})
string(REGEX REPLACE "^0(..)$" "\\1" month ${month})
string(REGEX REPLACE "^0(..)$" "\\1" day ${day})
set(MARUMICHI_RELEASE_DATE ${year}-${month}-${day})

set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${MARUMICHI_APP_ID}.metainfo.xml.in
               ${packaging_out}/${MARUMICHI_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/marumichi.6.in ${packaging_out}/marumichi.6 @ONLY)
configure_file(${packaging_changelog} ${packaging_out}/changelog COPYONLY)

# Debian wants these two compressed with gzip -9n: no name or time stamp, the same bytes each time.
find_program(MARUMICHI_GZIP gzip REQUIRED)
set(packaging_gz ${packaging_out}/marumichi.6.gz ${packaging_out}/changelog.gz)
add_custom_command(
    OUTPUT ${packaging_gz}
    COMMAND ${MARUMICHI_GZIP} -9nkf marumichi.6 changelog
    DEPENDS ${packaging_out}/marumichi.6 ${packaging_out}/changelog
    WORKING_DIRECTORY ${packaging_out}
    COMMENT "Compressing the manual page and the changelog"
    VERBATIM)
add_custom_target(marumichi_packaging_files ALL DEPENDS ${packaging_gz})

install(TARGETS marumichi RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_BINARY_DIR}/img ${CMAKE_BINARY_DIR}/snd
        DESTINATION share/games/marumichi)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/marumichi.desktop DESTINATION share/applications)
install(FILES ${packaging_out}/${MARUMICHI_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${packaging_out}/marumichi.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${packaging_out}/changelog.gz
        DESTINATION share/doc/marumichi)

# The .deb, named marumichi_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marumichi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MARUMICHI_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "country bus driving game against the clock")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DirectoryModes.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps; the font is looked up through fontconfig at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
# The box that tells a player why the game cannot start: SDL draws it on X with a core font, and
# an X server brings none of its own. Zenity, SDL's other way, would bring GTK and WebKit with it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xfonts-base)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS zenity)
include(CPack)
