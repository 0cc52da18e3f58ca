// Qt, fontconfig and GStreamer keep caches to the end of the process; they are
// not leaks of the code under test.
extern "C" const char *__asan_default_options();
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
