// libsndfile leaks the Vorbis header state of an Ogg file it refuses to open (a truncated one);
// the leak is the library's, made once per refused file.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }
