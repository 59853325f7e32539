# The Debian package: `scripts/package` (cpack -G DEB in a Release build).
# Dependencies come from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voxelgame)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package and data folder keep the first working name (voxelgame), so the
# saves players already have are still found; everything a player reads says
# Pebblewold.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pebblewold, an endless block world to walk, fly, dig and build in")
set(CPACK_PACKAGE_DESCRIPTION "Pebblewold is an endless block world generated from a seed, lit by sunlight
and glowstone. Walk, fly, dig and build; every change is kept in small
per-chunk files. Includes worldtool, which inspects a seed's terrain,
structures and meshes.")
set(CPACK_PACKAGE_CONTACT "${GAME_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, not linked: the UI font, and EGL, which SDL loads for
# its GL ES context.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1")
# Debian ships programs without their symbols.
set(CPACK_STRIP_FILES ON)
# Mesa's drivers are loaded at run time (no link shows them); a desktop has them anyway.
# The fallback fonts draw Chinese, Japanese, Korean and emoji names (without
# them those characters show as boxes).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0, fonts-wqy-microhei, fonts-symbola")
# Quick to make and to unpack; the assets are mostly compressed already.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Only what install() names: the game, worldtool, assets, desktop entry, icon,
# manual pages, copyright and changelog.
include(CPack)
