# Installing and starting the program: its command line, the folder it runs
# in, and the installed tree and Debian package run from anywhere.
velmora_test(command_line_tests Helper/CommandLineTest.cpp)
velmora_test(run_folder_tests Helper/RunFolderTest.cpp)
velmora_test(options_tests e2e/OptionsTest.cpp)
add_dependencies(options_tests velmora assets)
# Installs the build into a temporary root and packs it with CPack (or
# takes the package named by VELMORA_DEB).
velmora_test(install_tests e2e/InstallTest.cpp)
add_dependencies(install_tests velmora installed_extras)
