# Read by CPack as it runs each generator: the installer is named <package>-setup.exe, the ZIP
# keeps the package's name.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME}-setup)
endif()
