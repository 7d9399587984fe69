/*
 * Supplies what the scenes share: sprites and pictures in parts, numbered frame animations, margin
 * shifts, screenshots, table views, purchase credit and calls out to the host. Margins, the save
 * record and the ad provider switches come from the GameData singleton. A table view is fed from a
 * TableCellRecord that CreateTableView attaches to it, the data source methods read and the
 * destructor deletes. A purchase goes from product id to pack number to changes in the save
 * record, and then to a quick save.
 */
#include "GameScene.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "Animation.h"
#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "GameData.h"
#include "GameSave.h"
#include "GameSingletons.h"
#include "GameTableView.h"
#include "HostBridge.h"
#include "Log.h"
#include "SceneManager.h"
#include "SpriteFrame.h"
#include "StoreProducts.h"

using engine::Ptr;

namespace {

// Either side may be 568, so the window counts as wide upright or lying down. A 568 by 320 window
// is wide; 480 by 320 and 1024 by 768 are not. The comparison is exact.
bool IsWideWindow(engine::Size win) { return win.width == 568 || win.height == 568; }

// A part of a wide picture, from a file or from the frame cache.
Ptr<engine::Sprite> MakePart(const std::string& name, bool frames) {
    // Looks before creating, because a missing part is a normal case: null lets BuildWidePicture
    // fall back to another picture or leave the part out.
    if (frames) {
        if (!engine::SpriteFrameCache::get().spriteFrameByName(name)) return nullptr;
        return engine::Sprite::createWithFrameName(name);
    }
    if (!engine::FileUtils::get().exists(name)) return nullptr;
    return engine::Sprite::create(name);
}

void Attach(engine::Node* node, engine::Node* parent, int z, int tag, engine::Vec2 pos) {
    // Position and tag are set even without a parent, so the caller can add the node later; the
    // z-order is then lost and must be given again.
    node->setPosition(pos);
    node->setTag(tag);
    if (parent) parent->addChild(node, z, tag);
}

void AddPartAt(engine::Sprite* owner, engine::Sprite* part, float x, int tag) {
    // With the anchor at the lower left corner, x is the part's left edge in the owner's space, so
    // parts can be laid edge to edge.
    part->setAnchorPoint({0, 0});
    part->setPosition(x, 0);
    owner->addChild(part, 0, tag);
}

}  // namespace

GameScene::GameScene() {
    // Copied once: a window size changed later does not reach a scene that already exists.
    winSize = engine::Director::get().winSize();
    transactionDone = 1;
    scheduleUpdate();
}

GameScene::~GameScene() {
    // CreateTableView made each record with new and the table holds it as untyped user data, so it
    // has to be deleted here. The pointer is cleared because a table may outlive the scene through
    // another reference, and RecordOf reads null as no record.
    for (auto& table : tableViews) {
        delete static_cast<TableCellRecord*>(table->userData());
        table->setUserData(nullptr);
    }
    ForgetSceneEverywhere(this);
    // Null when there is no manager, and then there is nothing to unhook from.
    if (SceneManager* manager = SceneManager::ExistingSceneManager()) {
        manager->ForgetLayer(this);
        manager->CleanData();
    }
}

bool GameScene::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    setAccelerometerEnabled(true);
    // Lets applicationDidEnterBackground quick-save. A scene that must not be saved that way has
    // to set another value after this init has run.
    GameData::SharedGameData()->onTitle = 0;
    return true;
}

void GameScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Waits for the end of the transition, as the outgoing scene may still need cached pictures
    // until then.
    engine::Director::get().purgeCachedData();
}

void GameScene::CleanData() { engine::Director::get().purgeCachedData(); }

void GameScene::keyBackClicked() { engine::Director::get().end(); }

// The constructor schedules this, so a subclass gets its frame updates just by overriding it.
void GameScene::update(float) {}

// --- time ---

int GameScene::GetCurrentTime(bool inMilliseconds) { return GameData::SharedGameData()->GetCurrentTime(inMilliseconds); }

namespace {
// Takes the time from the engine's clock, so the texts below follow that clock. localtime_r fills
// the caller's own struct, where localtime would use a shared one.
std::tm LocalNow() {
    std::time_t t = static_cast<std::time_t>(engine::Clock::get().now());
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

std::string GameScene::GetSystemWeek() {
    // Starts with Sunday, because tm_wday counts from 0 for Sunday to 6 for Saturday.
    static const char* kNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    return kNames[LocalNow().tm_wday];
}

std::string GameScene::GetSystemTime() {
    std::tm tm = LocalNow();
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    return text;
}

std::string GameScene::GetSystemTimeInfo() {
    std::tm tm = LocalNow();
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0: year 124, month 2, day 5 at 9:07 gives "2024
    // 03/05 09:07".
    std::snprintf(text, sizeof text, "%d %02d/%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min);
    return text;
}

// 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
bool GameScene::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int GameScene::GetDays(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Months run from 1 to 12, and any other gives 0 instead of reading outside the table.
    // February 2024 gives 29, February 2023 gives 28.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// --- sprites ---

Ptr<engine::Sprite> GameScene::AddSprite(const char* file, Node* parent, int z, int tag, Vec2 pos) {
    Ptr<Sprite> sprite = engine::Sprite::create(file ? file : "");
    if (!sprite) return nullptr;
    Attach(sprite, parent, z, tag, pos);
    return sprite;
}

Ptr<engine::Sprite> GameScene::AddSprite(const char* sheet, const char* frameName, Node* parent, int z, int tag,
                                         Vec2 pos) {
    // The sheet is loaded first so that its frames can be found by name; pass null when they are
    // already in the cache.
    if (sheet) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
    Ptr<Sprite> sprite = engine::Sprite::createWithFrameName(frameName ? frameName : "");
    if (!sprite) return nullptr;
    Attach(sprite, parent, z, tag, pos);
    return sprite;
}

Ptr<engine::Sprite> GameScene::BuildWidePicture(const std::string& base, const std::string& given, int mode,
                                                bool frames, Node* parent, int z, int tag, Vec2 pos) {
    // In mode 0 a wide window shows left, middle and right parts, and any other window shows the
    // middle alone. In mode 1 the left and right parts are used on every window, and the middle is
    // added only on a wide one. Any other mode gives null.
    const bool wide = IsWideWindow(winSize);
    Ptr<Sprite> result;
    if (mode == 0) {
        Ptr<Sprite> left = wide ? MakePart(base + "_L.png", frames) : nullptr;
        // Reached on a narrow window, or on a wide one without a left part: the middle part is
        // tried first, then the name as given.
        if (!left) {
            result = MakePart(base + "_M.png", frames);
            if (!result) result = MakePart(given, frames);
        } else {
            result = left;
            // x is where the next part starts. With a left part 44 wide and a middle 480 wide, the
            // middle goes to 44 and the right part to 524. A missing middle leaves x alone, so the
            // right part follows the left directly.
            float x = left->contentSize().width;
            if (Ptr<Sprite> middle = MakePart(base + "_M.png", frames)) {
                AddPartAt(left, middle, x, 2);
                x += middle->contentSize().width;
            }
            if (Ptr<Sprite> right = MakePart(base + "_R.png", frames)) AddPartAt(left, right, x, 3);
        }
    } else if (mode == 1) {
        result = MakePart(base + "_L.png", frames);
        // The left part carries the others as children, so mode 1 cannot do without it; this
        // return writes no log line.
        if (!result) return nullptr;
        float x = result->contentSize().width;
        if (wide) {
            if (Ptr<Sprite> middle = MakePart(base + "_M.png", frames)) {
                AddPartAt(result, middle, x, 2);
                x += middle->contentSize().width;
            }
        }
        if (Ptr<Sprite> right = MakePart(base + "_R.png", frames)) AddPartAt(result, right, x, 3);
    } else {
        return nullptr;
    }
    // Only mode 0 can arrive here empty-handed, when neither the middle part nor the given name
    // exists.
    if (!result) {
        engine::log("missing picture %s", given.c_str());
        return nullptr;
    }
    Attach(result, parent, z, tag, pos);
    return result;
}

Ptr<engine::Sprite> GameScene::AddSpriteEx(const char* file, int mode, Node* parent, int z, int tag, Vec2 pos) {
    std::string given = file ? file : "";
    // Cuts off four characters, the length of ".png", so "bg.png" becomes "bg" and its left part
    // "bg_L.png". The suffix itself is not checked, so names must end in exactly four such
    // characters.
    std::string base = given.size() >= 4 ? given.substr(0, given.size() - 4) : std::string();
    return BuildWidePicture(base, given, mode, false, parent, z, tag, pos);
}

Ptr<engine::Sprite> GameScene::AddSpriteEx(const char* sheet, const char* frameName, int mode, Node* parent, int z,
                                           int tag, Vec2 pos) {
    if (sheet) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
    std::string given = frameName ? frameName : "";
    std::string base = given.size() >= 4 ? given.substr(0, given.size() - 4) : std::string();
    return BuildWidePicture(base, given, mode, true, parent, z, tag, pos);
}

Ptr<engine::ParticleSystem> GameScene::SetParticleSystem(const char* file, Node* parent, int z, int tag, Vec2 pos) {
    Ptr<engine::ParticleSystem> system = engine::ParticleSystem::create(file ? file : "");
    if (!system) return nullptr;
    Attach(system, parent, z, tag, pos);
    return system;
}

void GameScene::CopySpriteAction(Node* sprite, int kind, int value, engine::FiniteTimeAction* action) {
    // On other windows nothing is copied, even if a mode 1 picture has a right part there. On a
    // wide one every direct child is affected, including any that a scene added itself.
    if (!sprite || !IsWideWindow(winSize)) return;
    for (const auto& child : sprite->children()) {
        // Clamped before narrowing to eight bits: 300 becomes 255, where a bare cast would give
        // 44.
        if (kind == 1) child->setOpacity(static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value));
        else if (kind == 2 && action) child->runAction(action->clone());
    }
}

bool GameScene::IsPointIn(Node* node, Vec2 worldPoint) {
    // The point is turned into the node's own space, so the test can use a plain rectangle from
    // the origin to the content size.
    if (!node) return false;
    Vec2 local = node->convertToNodeSpace(worldPoint);
    engine::Size s = node->contentSize();
    return engine::Rect(0, 0, s.width, s.height).containsPoint(local);
}

// --- frame animations ---

namespace {
Ptr<engine::Action> WrapAnimation(std::vector<Ptr<engine::SpriteFrame>> frames, int kind, float delay,
                                  const char* prefix) {
    // Kind 1 repeats for ever and kind 2 plays once. Any other kind gives null without a log line,
    // even when frames were found.
    if (kind != 1 && kind != 2) return nullptr;
    if (frames.empty()) {
        engine::log("no frames for animation %s", prefix);
        return nullptr;
    }
    Ptr<engine::Animation> animation = engine::Animation::create(std::move(frames), delay);
    engine::ActionPtr once = engine::animate(animation);
    if (kind == 1) return engine::repeatForever(once);
    return Ptr<engine::Action>(once.get());
}

engine::SpriteFrame* FrameNumbered(const char* prefix, int index) {
    // The finished name is cut at 159 characters, so prefixes must stay short enough for the
    // number and suffix to fit.
    char name[160];
    std::snprintf(name, sizeof name, "%s%d.png", prefix, index);
    return engine::SpriteFrameCache::get().spriteFrameByName(name);
}
}  // namespace

Ptr<engine::Action> GameScene::SetNormalAction(const char* sheet, const char* prefix, int kind, float delay) {
    if (sheet) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
    if (!prefix) return nullptr;
    std::vector<Ptr<engine::SpriteFrame>> frames;
    // Collects frames until the first gap, but forgives a missing number 0. With frames 1, 2 and 4
    // in the cache the animation gets 1 and 2.
    for (int i = 0;; ++i) {
        engine::SpriteFrame* frame = FrameNumbered(prefix, i);
        if (!frame) {
            if (i == 0) continue;  // a series may start at 1
            break;
        }
        frames.emplace_back(frame);
    }
    return WrapAnimation(std::move(frames), kind, delay, prefix);
}

Ptr<engine::Action> GameScene::SetNormalAction(const char* sheet, const char* prefix, int first, int last, int kind,
                                               float delay) {
    if (sheet) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
    if (!prefix) return nullptr;
    std::vector<Ptr<engine::SpriteFrame>> frames;
    // first itself is left out: first 0 and last 4 play frames 1 to 4. A last of -1 means up to
    // the first missing frame, and a gap ends the series early even when last is higher.
    for (int i = first + 1; last == -1 || i <= last; ++i) {
        engine::SpriteFrame* frame = FrameNumbered(prefix, i);
        if (!frame) break;
        frames.emplace_back(frame);
    }
    return WrapAnimation(std::move(frames), kind, delay, prefix);
}

// --- layout ---

engine::Vec2 GameScene::ChangePos(Vec2 p, int side) {
    GameData* data = GameData::SharedGameData();
    // Sides 1 and 2 add and subtract the vertical margin, 3 and 4 the horizontal one. With marginY
    // at 40, side 1 moves y from 100 to 140 and side 2 moves it to 60. Other sides leave the point
    // as it is.
    switch (side) {
        case 1: return {p.x, p.y + data->marginY};
        case 2: return {p.x, p.y - data->marginY};
        case 3: return {p.x + data->marginX, p.y};
        case 4: return {p.x - data->marginX, p.y};
        default: return p;
    }
}

void GameScene::ChangePos(Node* node, int side) {
    // Shifts from where the node stands now, so a second call moves it by the margin again.
    if (node) node->setPosition(ChangePos(node->position(), side));
}

// --- screenshots ---

Ptr<engine::RenderTexture> GameScene::ScreenShot(int width, int height) {
    Ptr<engine::RenderTexture> texture = engine::RenderTexture::create(width, height);
    // The area is the whole window whatever the arguments are; width and height set only the size
    // of the texture.
    texture->render(this, engine::Rect(0, 0, winSize.width, winSize.height));
    return texture;
}

bool GameScene::ScreenShot(engine::RenderTexture* texture, const char* name) {
    if (!texture || !name) return false;
    // Callers give the name without a suffix. An empty path skips the write and counts as not
    // saved.
    std::string path = engine::FileUtils::get().writableFile(std::string(name) + ".png");
    bool ok = !path.empty() && texture->saveToPng(path);
    engine::log("screenshot %s.png %s", name, ok ? "saved" : "not saved");
    return ok;
}

void GameScene::ScreenShot(const char* name, int width, int height) {
    Ptr<engine::RenderTexture> texture = ScreenShot(width, height);
    ScreenShot(texture, name);
}

void GameScene::ScreenShot(const char* name, int x, int y, int width, int height) {
    Ptr<engine::RenderTexture> texture = engine::RenderTexture::create(width, height);
    // Here the area starts at x, y and has the same width and height as the texture, unlike the
    // whole-window form.
    texture->render(this, engine::Rect(float(x), float(y), float(width), float(height)));
    ScreenShot(texture, name);
}

void GameScene::ScreenShot() {
    Ptr<engine::Texture> screen = engine::captureScreen();
    // Called once the screen has been captured, before it is known whether the file can be
    // written.
    GameSave::Share()->ScreenShotEnd();
    std::string path = engine::FileUtils::get().writableFile("GameScreen.png");
    bool ok = screen && engine::savePng(screen.get(), path);
    engine::log("screenshot GameScreen.png %s", ok ? "saved" : "not saved");
}

// --- table views ---

GameTableView* GameScene::CreateTableView(int kind, Size viewSize, Size cellSize, int cellCount,
                                          engine::ScrollDirection direction, engine::VerticalFillOrder fillOrder,
                                          const std::vector<Ptr<Node>>* cells, Node* parent, int z, int tag,
                                          Vec2 position) {
    if (!cells) return nullptr;
    // Copies the list of pointers, so the nodes stay alive while no cell shows them and the caller
    // may drop its own list.
    auto* record = new TableCellRecord{cellCount, cellSize, *cells};
    Ptr<GameTableView> table = GameTableView::create(this, viewSize, tag, record);
    table->setTableDelegate(this);
    table->setDirection(direction);
    table->setPosition(position);
    table->setVerticalFillOrder(fillOrder);
    if (parent) parent->addChild(table, z, tag);
    table->SetType(kind);
    // Comes after the delegate, direction, fill order and type are set, so that the reload works
    // with the final settings.
    table->reloadData();
    // Keeps the table alive even without a parent, and lets the destructor find its record.
    tableViews.push_back(table);
    return table;
}

namespace {
TableCellRecord* RecordOf(engine::TableView* table) {
    // Null for a missing table or one whose user data was cleared; the callers then answer with an
    // empty size, no cells or a blank cell.
    return table ? static_cast<TableCellRecord*>(table->userData()) : nullptr;
}
}  // namespace

engine::Size GameScene::cellSizeForTable(engine::TableView* table) {
    TableCellRecord* record = RecordOf(table);
    return record ? record->cellSize : Size{};
}

unsigned GameScene::numberOfCellsInTableView(engine::TableView* table) {
    TableCellRecord* record = RecordOf(table);
    // The negative count must be caught before std::min compares as size_t, where -1 would become
    // huge and every node would be shown. A count of 10 with 6 nodes gives 6.
    if (!record || record->cellCount < 0) return 0;
    // Never promise more cells than there are nodes to show.
    return static_cast<unsigned>(std::min<size_t>(record->cellCount, record->cells.size()));
}

engine::TableViewCell* GameScene::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = new engine::TableViewCell();  // the table takes the first reference
    TableCellRecord* record = RecordOf(table);
    if (record && idx < record->cells.size()) {
        Ptr<Node> node = record->cells[idx];
        // The node leaves its old cell first, without cleanup. If it were still inside the reused
        // cell, removeAllChildren(true) would clean it up along with the old content. The local
        // Ptr holds it while it has no parent.
        node->removeFromParent(false);
        cell->removeAllChildren(true);
        cell->addChild(node, 1, 1);
    }
    return cell;
}

// --- purchases ---

void GameScene::RecordTransaction(bool success, const char* productId) {
    RecordTransaction(success, StoreProducts::PackForProduct(productId ? productId : ""));
}

void GameScene::RecordTransaction(bool success, int pack) {
    // Set before the success test, so a failed purchase also ends the transaction.
    transactionDone = 1;
    if (!success) return;
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    auto raiseStats = [r](float by) {
        // Raises entries 1 to 8 of row 0; entry 0 is left alone.
        for (int c = 1; c <= 8; ++c) r->property[0][c] += by;
    };
    // Pack 10, for example, adds 2000 gold and 20 to each of the eight entries. A number outside 1
    // to 10 credits nothing but still reaches the quick save.
    switch (pack) {
        case 1: r->gold() += 800; break;
        case 2: r->gold() += 1380; break;
        case 3: r->gold() += 3320; break;
        case 4: r->gold() += 7388; break;
        case 5: r->gold() += 17580; break;
        case 6: r->gold() += 38360; break;
        case 7: r->gold() += 86668; break;
        case 8:
            data->settings()->starterPackBought = 1;
            r->gold() += 1000;
            raiseStats(10);
            // Called after the flag, gold and stats have changed, so that an override sees the new
            // state.
            IAPTableViewChange(0);
            // The flag sits in the settings and not in the record, and this pack alone calls
            // SaveDataFile, ahead of the quick save that all packs share.
            data->SaveDataFile();
            break;
        case 9: r->gold() += 800; raiseStats(10); break;
        case 10: r->gold() += 2000; raiseStats(20); break;
        default: break;
    }
    data->QuickSave();
}

// --- platform hooks ---

void GameScene::ShowMixAd() { host::ShowAd(GameData::SharedGameData()->switches()->interstitialProvider); }
// Showing and hiding each read the provider switch at the time of the call, so both follow its
// current value.
void GameScene::ShowADEngine() { host::ShowBanner(GameData::SharedGameData()->switches()->bannerProvider); }
void GameScene::HideADEngine() { host::HideBanner(GameData::SharedGameData()->switches()->bannerProvider); }
// The four wall hooks differ only in the number handed to the host, 1 to 4.
void GameScene::ShowWP() { host::ShowWall(1); }
void GameScene::ShowYM() { host::ShowWall(2); }
void GameScene::ShowYS() { host::ShowWall(3); }
void GameScene::ShowDL() { host::ShowWall(4); }
void GameScene::OpenMoreGame() { host::OpenAndroidMore(); }
void GameScene::MobClick(const char* event) { host::UmengClick(event ? event : ""); }
void GameScene::OpenFaceBook() { host::buyguan(); }
// Shifts the number by 100 before passing it on: 3 reaches the host as 103.
void GameScene::SendWeiXin(int n) { host::buyshop(n + 100); }
// Ignores the name and returns an empty string unless a scene overrides it.
std::string GameScene::TestFile(const char*) { return ""; }
