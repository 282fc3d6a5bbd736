// libFuzzer target: drawing scripts on arbitrary text, run over a small picture with a small
// material list. Lines must be drawn, refused or skipped, never crash or write outside.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bitmap/DrawingScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static nodra::MaterialList list = [] {
        nodra::MaterialList l;
        nodra::TRec a;
        a.MatName = "Concrete";
        a.MyColor = 0x3366CC;
        l.Add(a);
        return l;
    }();
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    nodra::ScriptEnvironment env;
    env.list = &list;
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)nodra::RunDrawingScript(text, img, env);
    return 0;
}
