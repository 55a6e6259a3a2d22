// A library for the loader's tests to load, call into and unload.

extern "C" __attribute__((visibility("default"))) int zarnTestPluginAnswer()
{
    return 42;
}
