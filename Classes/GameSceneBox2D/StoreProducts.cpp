/*
 * Maps packs 1 to 10 to product identifiers and back through one table, indexed by the pack number
 * itself, so slot 0 stays empty.
 */
#include "StoreProducts.h"

#include <array>

namespace {
std::array<std::string, 11> DefaultProducts() {
    std::array<std::string, 11> ids;
    for (int pack = 1; pack <= 10; ++pack) ids[pack] = "lumen.pack" + std::to_string(pack);
    return ids;
}
std::array<std::string, 11> g_products = DefaultProducts();
}  // namespace

namespace StoreProducts {

int PackForProduct(const std::string& productId) {
    // An empty id matches no pack, even one whose product was set to "". If two packs share an id,
    // the lower one is returned.
    for (int pack = 1; pack <= 10; ++pack)
        if (!productId.empty() && g_products[pack] == productId) return pack;
    return 0;
}

const std::string& ProductForPack(int pack) {
    static const std::string kNone;
    return pack >= 1 && pack <= 10 ? g_products[pack] : kNone;
}

void SetProduct(int pack, const std::string& productId) {
    if (pack >= 1 && pack <= 10) g_products[pack] = productId;
}

void Reset() { g_products = DefaultProducts(); }

}  // namespace StoreProducts
