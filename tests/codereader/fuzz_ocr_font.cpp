// OCR font files come with jobs and from the font folder: arbitrary bytes are
// read as either kind of classifier, and one that reads is asked for its classes
// and classifies a character.
#include <mvlib/mvlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        // in memory where the system has it: a disk write per input would dominate
        char name[] = "/dev/shm/zento-ocr-font-XXXXXX";
        char fallback[] = "/tmp/zento-ocr-font-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) {
            close(fd);
            return std::string(name);
        }
        fd = mkstemp(fallback);
        if (fd >= 0)
            close(fd);
        return std::string(fallback);
    }();
    static const bool cleanUp = (std::atexit([] { unlink(path.c_str()); }), true);
    (void)cleanUp;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // a dark 12 x 20 bar on a light 32 x 32 image
    static unsigned char pixels[32 * 32];
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
            pixels[r * 32 + c] = (r >= 6 && r < 26 && c >= 10 && c < 22) ? 20 : 230;
    for (int kind = 0; kind < 2; ++kind) {
        mv::Tuple handle;
        const mv::Herror read = kind == 0 ? mv::read_ocr_class_mlp(path, &handle) : mv::read_ocr_class_knn(path, &handle);
        if (read != mv::H_MSG_TRUE)
            continue;
        mv::Tuple classes;
        if (kind == 0)
            mv::get_params_ocr_class_mlp(handle, &classes);
        else
            mv::get_params_ocr_class_knn(handle, &classes);
        mv::Object image, character;
        mv::gen_image1(&image, "byte", 32, 32, pixels);
        mv::threshold(image, &character, 0, 100);
        mv::Tuple best, confidence, word, score;
        if (kind == 0)
            mv::do_ocr_word_mlp(character, image, handle, ".*", 3, 1, &best, &confidence, &word, &score);
        else
            mv::do_ocr_single_class_knn(character, image, handle, 3, 5, &best, &confidence);
        if (kind == 0)
            mv::clear_ocr_class_mlp(handle);
        else
            mv::clear_ocr_class_knn(handle);
    }
    return 0;
}
