/*
 * Supplies the symbol picker with its captions and the symbols under each. The symbols are written
 * as one blank-separated text for each subset, split into lists on the first call and handed out
 * by reference from then on. Captions and symbols are tied by position alone, so a subset added or
 * moved in one table has to be added or moved in the other.
 */
#include "sheet/editing/symbols.h"

#include <array>

namespace ostrel::sheet {

namespace {

// Each subset's symbols separated by blanks ("_" stands for a leading blank of the symbol).
constexpr std::array<const char*, 18> kSymbols = {
    "± × ÷ ≈ ≠ ≤ ≥ ∠ φ δ ℃ ℃ _‰",  // 0 轴线编号
    "ⓐ ⓑ ⓒ ⓓ ⓔ ⓕ ⓖ ⓗ ⓘ ⓙ ⓚ ⓛ ⓜ ⓝ ⓞ ⓟ ⓠ ⓡ ⓢ ⓣ ⓤ ⓥ ⓦ ⓧ ⓨ ⓩ ⒜ ⒝ ⒞ ⒟ ⒠ ⒡ ⒢ ⒣ ⒤ ⒥ ⒦ ⒧ ⒨ ⒩ ⒪ ⒫ ⒬ ⒭ ⒮ ⒯ ⒰ ⒱ ⒲ ⒳ ⒴ ⒵",  // 1 字母编号
    "① ② ③ ④ ⑤",  // 2 拉丁语扩充A
    "ā á ǎ à ō ó ǒ ò ē é ě è ī í ǐ ì ū ú ǔ ù ǖ ǘ ǚ ǜ ü",  // 3 拉丁语扩充B
    "⑥ ⑦ ⑧ ⑨",  // 4 国际音标扩充
    "≯ № ∽ √ 《 》 ≮ ⑩ ￥ е ж з и й к л м н о п р с т у ф х ц ч ш щ ъ",  // 5 拉丁语-1
    "ы ь э ю я ё ‐ - ‖ ― ' , \" ‥ …",  // 6 基本拉丁语
    "‰ ′ ″ ‵ ※ € Σ ℅ ℉ № ℡ Ⅰ Ⅱ Ⅲ Ⅳ",  // 7 进格的修饰字符
    "Ⅴ Ⅵ Ⅶ Ⅷ Ⅸ Ⅹ Ⅺ Ⅻ ⅰ ⅱ ⅲ ⅳ ⅴ ⅵ ⅶ",  // 8 数字形式
    "ⅷ ⅸ ⅹ ← ↑ → ↓ ↖ ↗ ↘ ↙ ∈ ∏ ∑ ∕",  // 9 箭头
    "√ ∝ ∞ ∟ ∠ ∣ ∥ ∧ ∨ ∩ ∪ ∫ ∮ ∴ ∵ ∶ ∷ ∽ ≈ ≌ ≒ ≠ ≡ ≤ ≥ ≦ ≧ ≮ ≯ ⊕",  // 10 数学运算符
    "⊙ ⊥ ⊿ ⌒ ① ② ③ ④ ⑤ ⑥ ⑦ ⑧ ⑨ ⑩ ⑴ ⑵ ⑶ ⑷ ⑸ ⑹ ⑺ ⑻ ⑼ ⑽ ⑾ ⑿ ⒀ ⒁ ⒂ ⒃ ⒄ ⒅ ⒆ ⒇ ⒈ ⒉ ⒊ ⒋ ⒌ ⒍ ⒎ ⒏ ⒐ ⒑ ⒒ ⒓ ⒔ ⒕ ⒖ ⒗ ⒘ ⒙ ⒚ ⒛ ━ ┃ ┅ ┇ ┉ ┊",  // 11 带括号字母数字
    "┋ ┍ ┓ ┗ ┣ ┢ ┛ ╊ ╇ ╈ ┳ ┫ ┻ ╋ ╋",  // 12 制表符
    "╳ ╲ ╱ ╰ ╯ ▁ ▂ ▃ ▄ ▅ ▆ ▇ █ ▉ ▊",  // 13 方块元素
    "▋ ▌ ▍ ▓ ▕ ▁ ▔ ■ □ ▲ △ ▼ ▽ ◆ ◇",  // 14 几何图形符
    "○ ◎ ● ◢ ◣ ◤ ◥ ★ ☆ ☉ ♀ ♂ 、 。 〃",  // 15 示意符
    "〇 《 》 〈 〉 『 』 【 】 〒 〓 〔 〕 〖 〗 〞 〝 ㈠ ㈡ ㈢ ㈣ ㈤ ㈥ ㈦ ㈧ ㈨ ㈩ ㈱ ㊣ ㎎ ㎏ ㎜ ㎝ ㎞ ㎡ ㏄ ㏎ ㏑ ㏒ ㏕ ︴ ︻ ︼ ︽ ︾ ︷ ︸ ︵ ︶ ﹙ ﹚ § π",  // 16 CJK符号
    "壹 贰 叁 肆 伍 陆 柒 捌 玖 拾 佰 仟 万",  // 17 数字繁体
};

// The blank separates, so a symbol that begins with one is written with an underscore, which is
// turned back only after the split: _‰ becomes a blank and ‰. An underscore can therefore not be
// offered as a symbol itself.
QStringList makeSubset(const char* text) {
  QStringList symbols = QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (QString& s : symbols) s.replace(QLatin1Char('_'), QLatin1Char(' '));
  return symbols;
}

}  // namespace

const QStringList& symbolSubsets() {
  static const QStringList captions{QStringLiteral("0 轴线编号"), QStringLiteral("1 字母编号"), QStringLiteral("2 拉丁语扩充A"), QStringLiteral("3 拉丁语扩充B"), QStringLiteral("4 国际音标扩充"), QStringLiteral("5 拉丁语-1"), QStringLiteral("6 基本拉丁语"), QStringLiteral("7 进格的修饰字符"), QStringLiteral("8 数字形式"), QStringLiteral("9 箭头"), QStringLiteral("10 数学运算符"), QStringLiteral("11 带括号字母数字"), QStringLiteral("12 制表符"), QStringLiteral("13 方块元素"), QStringLiteral("14 几何图形符"), QStringLiteral("15 示意符"), QStringLiteral("16 CJK符号"), QStringLiteral("17 数字繁体")};
  return captions;
}

const QStringList& subsetSymbols(int subset) {
  // Built once, at the first call, and not changed afterwards, so the references handed out stay
  // valid while the program runs.
  static const std::array<QStringList, 18> subsets = [] {
    std::array<QStringList, 18> all;
    for (size_t i = 0; i < all.size(); ++i) all[i] = makeSubset(kSymbols[i]);
    return all;
  }();
  static const QStringList none;
  return subset >= 0 && subset < int(subsets.size()) ? subsets[size_t(subset)] : none;
}

}  // namespace ostrel::sheet
