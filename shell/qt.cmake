# The toolkit on Qt 6 Widgets, and the executable.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-xkb)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

add_library(ulvreth_qt STATIC
  qt_toolkit.cpp qt_toolkit.h game_window.cpp game_window.h qt_platform.cpp)
set_target_properties(ulvreth_qt PROPERTIES AUTOMOC ON)
target_link_libraries(ulvreth_qt PUBLIC ulvreth_core Qt6::Widgets PkgConfig::XCB)

# The window icon, embedded as :/icons/ulvreth-2048.png.
add_executable(ulvreth-2048 main.cpp ${PROJECT_SOURCE_DIR}/packaging/icon.qrc)
set_target_properties(ulvreth-2048 PROPERTIES AUTORCC ON)
target_link_libraries(ulvreth-2048 PRIVATE ulvreth_program ulvreth_qt PkgConfig::FONTCONFIG)
