# Engine, frame loop, input, bloom, shaders, scene kinds and catalogue.
velmora_test(input_tests gengine/InputTest.cpp)
velmora_test(engine_tests gengine/EngineTest.cpp)
velmora_test(scene_tests gengine/SceneTest.cpp)
velmora_test(shader_tests gengine/ShaderTest.cpp)
velmora_test(bloom_tests gengine/BloomPassTest.cpp)
velmora_test(controls_tests gengine/ControlsTest.cpp)
velmora_test(overlay_tests gengine/OverlayTest.cpp)
velmora_test(window_size_tests gengine/WindowSizeTest.cpp)
