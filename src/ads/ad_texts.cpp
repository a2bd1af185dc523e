/*
 * Looks up the advertising screens' texts in a fixed table built on the first call. An unknown key
 * comes back as its own text, so a gap in the table shows on the screen instead of stopping it.
 */
#include "ads/ad_texts.h"

#include <map>

#include "engine/core/log.h"

namespace game::ads {
namespace {

const std::map<std::string, std::string, std::less<>>& Table() {
    // The transparent std::less<> lets find take the string_view directly, without building a
    // string for each lookup.
    static const std::map<std::string, std::string, std::less<>> table = {
        {"ads.sponsor.tag", "广告"},
        {"ads.sponsor.close", "关闭"},
        {"ads.sponsor.seconds", "秒"},
        {"ads.sponsor.title", "游戏小贴士"},
        {"ads.sponsor.reward", "看完即可获得奖励"},
        {"ads.sponsor.rewarded", "奖励已获得！"},
        {"ads.sponsor.plain", "广告结束后自动关闭"},
        {"ads.sponsor.brand", "Crestline · 赞助内容"},
        {"ads.tip.0", "按住屏幕加速，飞在空中时按住可以抬起车头，平稳落地更快！"},
        {"ads.tip.1", "收集路上的钻石赚取金币，过关后观看视频可领取三倍奖励。"},
        {"ads.tip.2", "卡住超过3秒就会失败，别担心，检查点会让你从最近的位置重新出发。"},
        {"ads.tip.3", "在车库升级引擎和轮胎，陡坡也能轻松冲上去。"},
        {"ads.tip.4", "参加锦标赛，征服更多国家，赢取专属奖励！"},
        {"ads.tip.5", "松开手指让赛车滑行，下坡时更稳，不容易翻车。"},
    };
    return table;
}

}  // namespace

std::string Text(std::string_view key) {
    const auto& table = Table();
    if (auto it = table.find(key); it != table.end()) return it->second;
    // For example, "ads.tip.6" is not in the table, so it is logged and returned as "ads.tip.6".
    eng::LogOnce(eng::LogLevel::Warning,
                 "Advertising screens: no text for the key \"" + std::string(key) + "\"");
    return std::string(key);
}

}  // namespace game::ads
