# Engine, frame loop, input, bloom, shaders, scene kinds and catalogue.
velmora_test(input_tests gengine/InputTest.cpp)
velmora_test(engine_tests gengine/EngineTest.cpp)
