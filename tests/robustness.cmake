# Robustness: bad files through the loaders, the real binary with bad
# assets, a long soak of the real scene and a storm of window resizes.
velmora_test(bad_files_tests robustness/BadFilesTest.cpp)
velmora_test(bad_assets_tests robustness/BadAssetsTest.cpp)
add_dependencies(bad_assets_tests velmora)
velmora_test(soak_tests robustness/SoakTest.cpp)
velmora_test(resize_storm_tests robustness/ResizeStormTest.cpp)
