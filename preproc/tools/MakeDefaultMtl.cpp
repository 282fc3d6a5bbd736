// Writes the program's default material file, Default.mtl, and the material pick list of the
// thermal-properties window, Mtrl50.txt, from the table below:
//   nodra_make_default_mtl MTL PICKLIST           writes both files
//   nodra_make_default_mtl --check MTL PICKLIST   fails when a file differs from the table
//
// The pick list holds the same materials in the table's order, one a line: the name, the
// volumetric heat capacity C in MJ/(m³·K) and the conductivity λ in W/(m·K), separated by
// blanks, with CR LF line ends (the window takes the two numbers from the end of the line).
//
// Each material names where its values come from. Conductivities are design values in
// W/(m·K); the volumetric heat capacity is density × specific heat capacity, written in
// MJ/(m³·K). Sources:
//   [10456]  EN ISO 10456:2007, Table 3: design thermal values of materials in general
//            building applications (density, design conductivity, specific heat capacity).
//   [13370]  EN ISO 13370:2007, Table 7: thermal properties of the ground (conductivity and
//            heat capacity per volume).
//   [BR443]  BRE BR 443 (2006), Conventions for U-value calculations, Table 2: masonry
//            conductivities; specific heat of clay masonry 1000 J/(kg·K) as EN 1745.
//   [EN1316x] Typical declared conductivity λD of factory-made insulation products to the
//            product standard named (EN 13162 mineral wool, EN 13163 EPS, EN 13164 XPS,
//            EN 13165 PU, EN 13167 cellular glass, EN 13171 wood fibre), with the specific
//            heat capacity given for the material group in EN ISO 10456:2007, Table 3.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/TextFile.h"
#include "preproc/MaterialFile.h"

namespace {

using nodra::TRec;

constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

struct Material {
    const char* name;
    double lambda;        // W/(m·K)
    double density;       // kg/m³ (0 when the source gives the capacity per volume)
    double specificHeat;  // J/(kg·K), or J/(m³·K) per volume when density is 0
    int32_t color;
    const char* source;
};

// clang-format off
const Material kMaterials[] = {
    // Concrete, mortar, plaster.
    {"Concrete, medium density 1800 kg/m3",   1.15, 1800, 1000, Rgb(190, 190, 190), "[10456]"},
    {"Concrete, medium density 2000 kg/m3",   1.35, 2000, 1000, Rgb(175, 175, 175), "[10456]"},
    {"Concrete, medium density 2200 kg/m3",   1.65, 2200, 1000, Rgb(160, 160, 160), "[10456]"},
    {"Concrete, high density 2400 kg/m3",     2.00, 2400, 1000, Rgb(145, 145, 145), "[10456]"},
    {"Concrete, reinforced 1% steel",         2.3,  2300, 1000, Rgb(130, 130, 140), "[10456]"},
    {"Concrete, reinforced 2% steel",         2.5,  2400, 1000, Rgb(115, 115, 125), "[10456]"},
    {"Render, cement and sand 1800 kg/m3",    1.0,  1800, 1000, Rgb(205, 200, 185), "[10456]"},
    {"Plaster, lime and sand 1600 kg/m3",     0.80, 1600, 1000, Rgb(225, 220, 200), "[10456]"},
    {"Plaster, gypsum 1000 kg/m3",            0.40, 1000, 1000, Rgb(240, 235, 215), "[10456]"},
    {"Gypsum plasterboard 900 kg/m3",         0.25,  900, 1000, Rgb(250, 245, 230), "[10456]"},
    // Masonry.
    {"Brickwork, outer leaf 1700 kg/m3",      0.77, 1700, 1000, Rgb(178,  80,  50), "[BR443]"},
    {"Brickwork, inner leaf 1700 kg/m3",      0.56, 1700, 1000, Rgb(200, 110,  70), "[BR443]"},
    // Timber and wood-based panels.
    {"Timber, softwood 500 kg/m3",            0.13,  500, 1600, Rgb(222, 184, 135), "[10456]"},
    {"Timber, hardwood 700 kg/m3",            0.18,  700, 1600, Rgb(160, 100,  45), "[10456]"},
    {"Plywood 500 kg/m3",                     0.13,  500, 1600, Rgb(230, 195, 140), "[10456]"},
    {"OSB 650 kg/m3",                         0.13,  650, 1700, Rgb(215, 170, 100), "[10456]"},
    {"Particleboard 600 kg/m3",               0.14,  600, 1700, Rgb(205, 175, 125), "[10456]"},
    {"Fibreboard, MDF 600 kg/m3",             0.14,  600, 1700, Rgb(190, 150, 105), "[10456]"},
    {"Cement-bonded particleboard",           0.23, 1200, 1500, Rgb(185, 180, 165), "[10456]"},
    // Metals.
    {"Steel",                                 50,   7800,  450, Rgb( 70,  90, 120), "[10456]"},
    {"Stainless steel",                       17,   7900,  500, Rgb(110, 130, 150), "[10456]"},
    {"Aluminium alloy",                       160,  2800,  880, Rgb(200, 210, 225), "[10456]"},
    {"Copper",                                380,  8900,  380, Rgb(184, 115,  51), "[10456]"},
    {"Zinc",                                  110,  7200,  380, Rgb(150, 160, 170), "[10456]"},
    {"Lead",                                  35,  11300,  130, Rgb( 90,  95, 105), "[10456]"},
    // Glass and stone.
    {"Glass, soda lime",                      1.00, 2500,  750, Rgb(170, 220, 235), "[10456]"},
    {"Granite",                               2.8,  2600, 1000, Rgb(120, 110, 115), "[10456]"},
    {"Marble",                                3.5,  2800, 1000, Rgb(235, 235, 225), "[10456]"},
    {"Sandstone, silica",                     2.3,  2600, 1000, Rgb(215, 190, 140), "[10456]"},
    {"Limestone, hard",                       1.7,  2200, 1000, Rgb(220, 215, 190), "[10456]"},
    {"Slate",                                 2.2,  2400, 1000, Rgb( 80,  85,  95), "[10456]"},
    {"Ceramic tiles",                         1.3,  2300,  840, Rgb(200, 120,  90), "[10456]"},
    // Ground.
    {"Ground, clay or silt",                  1.5,     0, 3.0e6, Rgb(150, 120,  80), "[13370]"},
    {"Ground, sand and gravel",               2.0,     0, 2.0e6, Rgb(195, 170, 120), "[13370]"},
    {"Ground, homogeneous rock",              3.5,     0, 2.0e6, Rgb(110, 100,  95), "[13370]"},
    // Roofing, floor finishes, seals and plastics.
    {"Asphalt",                               0.70, 2100, 1000, Rgb( 60,  60,  60), "[10456]"},
    {"Bitumen felt or sheet",                 0.23, 1100, 1000, Rgb( 40,  40,  40), "[10456]"},
    {"Linoleum",                              0.17, 1200, 1400, Rgb(160, 140,  90), "[10456]"},
    {"Carpet",                                0.06,  200, 1300, Rgb(150,  60,  60), "[10456]"},
    {"Rubber, hard",                          0.17, 1200, 1400, Rgb( 50,  50,  70), "[10456]"},
    {"PVC, rigid",                            0.17, 1390,  900, Rgb(245, 245, 245), "[10456]"},
    {"Polyamide 6.6 with 25% glass fibre",    0.30, 1450, 1600, Rgb( 80,  80,  80), "[10456]"},
    {"EPDM",                                  0.25, 1150, 1000, Rgb( 30,  30,  30), "[10456]"},
    {"Silicone, pure",                        0.35, 1200, 1000, Rgb(210, 210, 200), "[10456]"},
    {"Polyethylene, high density",            0.50,  980, 1800, Rgb(230, 230, 250), "[10456]"},
    // Water, ice, snow, air.
    {"Water at 10 C",                         0.60, 1000, 4190, Rgb( 60, 120, 220), "[10456]"},
    {"Ice at 0 C",                            2.20,  900, 2000, Rgb(200, 230, 255), "[10456]"},
    {"Snow, compacted",                       0.60,  500, 2000, Rgb(240, 250, 255), "[10456]"},
    {"Air, still (conduction only)",          0.025, 1.23, 1008, Rgb(235, 250, 250), "[10456]"},
    // Insulation.
    {"Mineral wool 30 kg/m3",                 0.037,  30, 1030, Rgb(250, 230,  90), "[EN1316x] EN 13162"},
    {"EPS 20 kg/m3",                          0.036,  20, 1450, Rgb(255, 255, 200), "[EN1316x] EN 13163"},
    {"XPS 35 kg/m3",                          0.034,  35, 1450, Rgb(150, 200, 240), "[EN1316x] EN 13164"},
    {"PUR/PIR board 32 kg/m3",                0.025,  32, 1400, Rgb(240, 200, 120), "[EN1316x] EN 13165"},
    {"Cellular glass 120 kg/m3",              0.045, 120, 1000, Rgb( 70,  70,  60), "[EN1316x] EN 13167"},
    {"Wood fibre insulation board 160 kg/m3", 0.040, 160, 1700, Rgb(185, 140,  90), "[EN1316x] EN 13171"},
};
// clang-format on

// A number in its shortest form of at most four significant digits ("2.3", "0.00124").
std::string Text(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", v);
    return buffer;
}

std::string CapacityText(const Material& m) {
    const double perVolume = m.density > 0 ? m.density * m.specificHeat : m.specificHeat;
    return Text(perVolume / 1e6);
}

std::string BuildPickList() {
    std::string text;
    for (const Material& m : kMaterials) text += std::string(m.name) + " " + CapacityText(m) + " " + Text(m.lambda) + "\r\n";
    return text;
}

nodra::MaterialList BuildList() {
    nodra::MaterialList list;
    for (const Material& m : kMaterials) {
        TRec r;
        r.MatName = m.name;
        r.LxName = r.LyName = Text(m.lambda);
        r.CapName = CapacityText(m);
        r.MyColor = m.color;
        r.MyStyle = nodra::kStyleSolid;
        if (!list.Add(r)) {
            std::fprintf(stderr, "duplicate material name: %s\n", m.name);
            std::exit(2);
        }
    }
    list.AddBasic();
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 3 && !check) {
        std::fprintf(stderr, "usage: %s [--check] MTL PICKLIST\n", argv[0]);
        return 2;
    }
    const std::pair<std::string, std::string> files[] = {{argv[argc - 2], nodra::EncodeMaterialFile(BuildList())},
                                                         {argv[argc - 1], BuildPickList()}};
    if (check) {
        bool same = true;
        for (const auto& [path, bytes] : files) {
            std::string existing, why;
            if (!nodra::ReadFileBytes(path, nodra::kMaterialFileKind, existing, why)) existing.clear();
            if (existing != bytes) {
                std::fprintf(stderr, "%s is not what the material table gives: run %s %s %s\n", path.c_str(), argv[0],
                             argv[argc - 2], argv[argc - 1]);
                same = false;
            } else {
                std::printf("%s matches the material table\n", path.c_str());
            }
        }
        return same ? 0 : 1;
    }
    for (const auto& [path, bytes] : files) {
        std::string error;
        if (!nodra::WriteFileAtomic(path, bytes, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
