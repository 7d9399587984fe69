#pragma once
// The store's product identifier of each purchase pack (1..10). They are settings: the defaults
// below can be replaced at start.
#include <string>

namespace StoreProducts {
int PackForProduct(const std::string& productId);  // 0 when unknown
const std::string& ProductForPack(int pack);        // "" outside 1..10
void SetProduct(int pack, const std::string& productId);
void Reset();
}  // namespace StoreProducts
