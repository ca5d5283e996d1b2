// Leaks inside the libraries under the platform layer, which the sanitizer build must not count.
// One list for the whole test program: a second definition would not link.
extern "C" const char* __lsan_default_suppressions() {
    // libsndfile leaks the Vorbis header state of an Ogg file it refuses to open (a truncated
    // one), once per refused file.
    return "leak:vorbis_info_init\n";
}
