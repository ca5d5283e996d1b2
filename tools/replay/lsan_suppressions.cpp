// Leaks of the libraries under the platform, made once per run and never ours: fontconfig keeps
// its configuration after the font is found, and libsndfile keeps the Vorbis header state of an
// Ogg file it refuses. Read only by LeakSanitizer in sanitizer builds.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:vorbis_info_init\n";
}
