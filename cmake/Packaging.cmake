# What `cmake --install` puts where, and the Debian package CPack makes of the same files
# (scripts/package.sh). Paths are relative to the install prefix, so `cmake --install build
# --prefix DIR` and the package (prefix /usr) hold the same tree. Every rule belongs to the
# component "zintolo": a JUCE source tree added with ZINTOLO_JUCE_DIR brings install rules of
# its own, which must stay out of the package.

include(GNUInstallDirs)

set(ZINTOLO_INSTALL_COMPONENT zintolo)
set(ZINTOLO_LINUX_FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/linux)

# The plug-in bundles are folders that JUCE fills after linking (the LV2 helper writes its .ttl
# files there), so they are copied whole rather than installed as targets.
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Zintolo_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS COMPONENT ${ZINTOLO_INSTALL_COMPONENT})
if(TARGET Zintolo_LV2)
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Zintolo_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
            DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS COMPONENT ${ZINTOLO_INSTALL_COMPONENT})
endif()

# The standalone app goes on the PATH under the lower-case name its desktop entry starts.
install(PROGRAMS $<TARGET_FILE:Zintolo_Standalone> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME zintolo COMPONENT ${ZINTOLO_INSTALL_COMPONENT})
install(TARGETS zintolo-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT ${ZINTOLO_INSTALL_COMPONENT})
install(FILES ${ZINTOLO_LINUX_FILES}/zintolo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT ${ZINTOLO_INSTALL_COMPONENT})
install(FILES ${ZINTOLO_LINUX_FILES}/zintolo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT ${ZINTOLO_INSTALL_COMPONENT})

# Everything the install rules copy, for scripts/package.sh to build before it packs.
add_custom_target(zintolo_installed_targets)
add_dependencies(zintolo_installed_targets Zintolo_VST3 Zintolo_Standalone zintolo-host)
if(TARGET Zintolo_LV2)
    add_dependencies(zintolo_installed_targets Zintolo_LV2)
endif()

set(ZINTOLO_PACKAGE_MAINTAINER "Quobble Audio <support@quobbleaudio.com>" CACHE STRING
    "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zintolo)
set(CPACK_PACKAGE_VENDOR "Quobble Audio")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(ZINTOLO_PACKAGED_FORMATS "VST3 and standalone")
if(TARGET Zintolo_LV2)
    set(ZINTOLO_PACKAGED_FORMATS "VST3, LV2 and standalone")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MIDI arpeggiator and chord generator (${ZINTOLO_PACKAGED_FORMATS})")
# The long description, wrapped the way a Debian control file wants it.
set(CPACK_PACKAGE_DESCRIPTION [=[
Zintolo turns held notes and chords into arpeggios and chord patterns: a step
grid of up to 16 steps, 16 note orders, sixteen scenes per set-up, an arranger
that switches scenes along a loop of up to 16 bars, randomize and mutate,
factory presets and a small audition synth.
.
This package holds the VST3 plug-in, the LV2 plug-in where it was built, the
standalone app with its desktop entry, and zintolo-host, a headless host that
renders the plug-in's output to MIDI and WAV files.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${ZINTOLO_INSTALL_COMPONENT};/")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZINTOLO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quobbleaudio.com/zintolo")
# dpkg-shlibdeps finds the libraries the binaries link (C++ runtime, ALSA, FreeType...). JUCE
# opens the X11 libraries itself at run time, where no linker note shows them, so they are named
# by hand; the window's text wants a sans-serif face that fontconfig can find.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
