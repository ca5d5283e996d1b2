// marumichi-web-pack DATA_FOLDER OUT_FOLDER
// Packs the game's files for the page in three parts: the title's (with the text face), which the
// page loads before the game starts; the music, the title's files that come late (the title's
// first frame does not wait for them); and the rest, which it loads while the title shows. Writes
// OUT_FOLDER/title.data, music.data and run.data, each the files' bytes one after another, and
// OUT_FOLDER/packs.json, which says where each file lies and each part's size and CRC-32, so the
// page can tell a part that did not arrive whole. DATA_FOLDER holds img/, snd/ and the face
// (one .ttf). Exit 2 for bad arguments, 1 when a file cannot be read or written.
#include <zlib.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_files.h"

namespace {

namespace fs = std::filesystem;

struct Part {
    const char* name;
    std::vector<std::string> files;  // relative to the data folder, without "./"
};

bool ReadFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

// Writes the part's data file; its entry in packs.json goes to json.
bool WritePart(const Part& part, const fs::path& data, const fs::path& out, std::string& json) {
    const fs::path file = out / (std::string(part.name) + ".data");
    std::ofstream write(file, std::ios::binary | std::ios::trunc);
    std::string entries;
    std::uint64_t offset = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const std::string& name : part.files) {
        std::string bytes;
        if (!fs::is_regular_file(data / name) || !ReadFile(data / name, bytes)) {
            std::fprintf(stderr, "marumichi-web-pack: cannot read %s\n", (data / name).c_str());
            return false;
        }
        write.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()),
                    static_cast<uInt>(bytes.size()));
        entries += std::string(entries.empty() ? "" : ",") + "\n    {\"path\": \"/" + name +
                   "\", \"offset\": " + std::to_string(offset) +
                   ", \"size\": " + std::to_string(bytes.size()) + "}";
        offset += bytes.size();
    }
    write.close();
    if (!write) {
        std::fprintf(stderr, "marumichi-web-pack: cannot write %s\n", file.c_str());
        return false;
    }
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08lx", static_cast<unsigned long>(crc));
    json += std::string(json.empty() ? "" : ",\n") + "  {\"name\": \"" + part.name +
            "\", \"file\": \"" + file.filename().string() +
            "\", \"size\": " + std::to_string(offset) + ", \"crc32\": \"" + sum +
            "\", \"files\": [" + entries + "]}";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: marumichi-web-pack DATA_FOLDER OUT_FOLDER\n");
        return 2;
    }
    const fs::path data = argv[1];
    const fs::path out = argv[2];
    Part title{"title", {}};
    Part music{"music", {}};
    Part run{"run", {}};
    // The face first: text is looked up at start-up.
    std::error_code error;
    std::vector<std::string> faces;
    for (const auto& entry : fs::directory_iterator(data, error)) {
        if (entry.path().extension() == ".ttf") {
            faces.push_back(entry.path().filename().string());
        }
    }
    if (error || faces.size() != 1) {
        std::fprintf(stderr, "marumichi-web-pack: %s must hold one text face (.ttf)\n", argv[1]);
        return 2;
    }
    title.files.push_back(faces[0]);
    for (const game_files::GameFile& file : game_files::kAll) {
        const std::string path = std::string(file.path).substr(2);  // "./img/..." to "img/..."
        Part& part = std::string_view(file.scene) != scene_keys::kTitle ? run
                     : file.late                                        ? music
                                                                        : title;
        part.files.push_back(path);
    }
    fs::create_directories(out, error);
    std::string json;
    if (!WritePart(title, data, out, json) || !WritePart(music, data, out, json) ||
        !WritePart(run, data, out, json)) {
        return 1;
    }
    std::ofstream("" + (out / "packs.json").string(), std::ios::trunc) << "[\n" << json << "\n]\n";
    return 0;
}
