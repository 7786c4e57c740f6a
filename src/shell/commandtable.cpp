/*
 * Holds the main window's command bars as fixed data and answers questions about a tool from its
 * name alone. An entry opens another band by carrying that band's name as its submenu, so the two
 * strings must match exactly. dispatchRule separates recent projects, help documents and
 * separators from ordinary commands, and toolShortcut looks up the key. The names therefore decide
 * behaviour: renaming a tool can change its rule or lose its shortcut.
 */
#include "shell/commandtable.h"

#include <QHash>

namespace ostrel {

namespace {

// Fills the fields by position, so the order here has to follow ToolEntry. The literals hold
// Chinese text and are read as UTF-8; omitted arguments become empty texts, meaning no tool tip or
// no submenu.
ToolEntry t(const char* tool, const char* caption, const char* tooltip = "", const char* submenu = "") {
  return {QString::fromUtf8(tool), QString::fromUtf8(caption), QString::fromUtf8(tooltip), QString::fromUtf8(submenu)};
}
ToolEntry sep() { return {QStringLiteral("miSep"), {}, {}, {}}; }

QList<Band> makeBands() {
  using K = Band::Kind;
  QList<Band> bands;
  // The fourth argument names the band to open: "popFile" leads to the Menu band of that name
  // below. The "&" in a caption marks its access key.
  bands.append({QStringLiteral("mnuMain"), QStringLiteral("菜单"), K::MenuBar,
                {t("mnufile", "工程(&F)", "", "popFile"), t("mnuEdit", "编辑(&E)", "", "popEdit"),
                 t("mnudegl", "数据维护(&X)", "", "popdegl"), t("munsj", "数据接口(&S)", "", "popsj"),
                 t("mnufzgl", "工具箱(&G)", "", "popfzgl"), t("mnuwindows", "窗口(&W)", "", "popWindows"),
                 t("mnuHelp", "帮助(&H)", "", "popHelp")}});
  // file1 to file5 begin with "fi", which is what makes dispatchRule answer RecentProject for
  // them. A name such as miFnew does not match, because the test looks only at the start and
  // respects case.
  bands.append({QStringLiteral("popFile"), QStringLiteral("工程"), K::Menu,
                {t("miFnew", "新建", "新建工程"), t("miFopenfile", "打开"), t("miFSave", "保存", "保存"),
                 t("miFSaveAs", "另存为...", "另存文件"), sep(), t("miFdc", "生成电子招标文件"),
                 t("miFdctb", "导出同望WCT文件"), t("miFdcwj", "导出预算文件..."), t("miFjdgl", "工程进度管理"), sep(),
                 t("mifycl", "操作设置选项"), t("miFname", "项目属性"), t("miFyy", "导入公路工程文件", "引用文件"),
                 t("miFmb", "更换工程模板", "选择模板"), sep(), t("file1", "1"), t("file2", "2"), t("file3", "3"),
                 t("file4", "4"), t("file5", "5"), sep(), t("miFExit", "退出系统(&E)", "Exit")}});
  bands.append({QStringLiteral("popEdit"), QStringLiteral("编辑"), K::Menu,
                {t("miEopen", "打开(&O)", "打开"), t("miEbc", "保存为(&B)", "保存为"), sep(),
                 t("miECut", "剪切(&T)"), t("miECopy", "复制(&C)"), t("miEPaste", "粘贴(&P)"), sep(),
                 t("miEmove3", "向上移动"), t("miEmove4", "向下移动"), sep(), t("miEgc", "插入工程"),
                 t("miEfb", "插入分部"), t("miEqd", "插入清单"), t("miEinsert", "插入子目", "插入"),
                 t("miEzc", "插入主材设备"), t("miEDelete", "删除(&D)", "删除"), sep(), t("miEtzgcl", "调整工程量"), t("miEjl", "统一集料"),
                 t("miEzjs", "造价计算", "重新汇总造价计算"), t("miEhs", "定额换算调整"),
                 t("miEbl", "设置基数计算", "设置计算式"), t("miEycl", "列显示/隐藏"), sep(),
                 t("miEde", "子目处理", "", "popde"), t("miEdw", "设置定位书签", "", "popdw"),
                 t("miEsort", "排序", "", "popsort"), t("miEdejj", "定额计价", "转换当前清单计价为定额计价")}});
  bands.append({QStringLiteral("popsort"), QStringLiteral("排序"), K::Menu,
                {t("misort1", "自动产生章节行"), t("misort2", "删除自动章节行")}});
  bands.append({QStringLiteral("popde"), QStringLiteral("子目处理"), K::Menu,
                {t("miEdezh", "多条定额组合"), t("miExgde", "选择相关定额"), t("miExgzc", "选择相关主材"), t("miEqx", "还原定额"), t("miEzdj", "子目设为暂定子目"), t("miEzcdl", "主材设备分离"),
                 t("miEhb", "合并相同定额编号"), t("miEdw", "定额单位->1个单位"),
                 t("miEbcde", "补充为定额或材料", "补充定额")}});
  bands.append({QStringLiteral("popdw"), QStringLiteral("定位书签"), K::Menu,
                {t("miEsetbq", "设置定位书签"), t("miEsetbq1", "上一个书签"), t("miEsetbq2", "下一个书签")}});
  bands.append({QStringLiteral("popdegl"), QStringLiteral("定额管理"), K::Menu,
                {t("middek", "定额库维护", "编辑定额库"), t("midqdk", "清单库维护"), t("midjgk", "材机库维护"),
                 t("midyhk", "用户材料维护"), sep(), t("midjgwj", "管理价格文件"), t("midjq", "加权价格文件"),
                 t("midhb", "合并价格文件"), t("middown", "下载价格文件"), sep(), t("midxj", "在线材料询价")}});
  bands.append({QStringLiteral("popsj"), QStringLiteral("带区13"), K::Menu, {t("miFex", "导入外部工程数据...")}});
  bands.append({QStringLiteral("popfzgl"), QStringLiteral("辅助工具"), K::Menu,
                {t("mifjsq", "表达式计算器", "Insert Hyperlink"), t("mifgs", "简图工程量计算"),
                 t("miHys", "预算五金手册速查"), t("miHyssc", "预算手册速查"), t("miffh", "工程特殊符号"), sep(), t("mifxp", "设置为XP菜单")}});
  bands.append({QStringLiteral("popWindows"), QStringLiteral("窗口"), K::Menu,
                {t("miWss", "窗口（上下）排列"), t("miWzy", "窗口（左右）排列"), t("miWcd", "窗口（层叠）排列"),
                 t("miWzc", "窗口（最小化）排列"), sep(), t("miWck", "窗口")}});
  // applyBranding lists miHjc, miHwz and miHlive by these names when it hides tools, so a rename
  // has to be made in both places.
  bands.append({QStringLiteral("popHelp"), QStringLiteral("帮助"), K::Menu,
                {t("miHbz", "软件使用帮助", "About"), t("miHjc", "最新软件信息"), t("miHdoc1", "各省编制办法及补充规定"),
                 sep(), t("miHwz", "访问Ostrel软件网站"), t("miHlive", "在线软件升级"), sep(),
                 t("miHabout", "关于Ostrel软件")}});
  // No entry of the table opens popgl, unlike the other Menu bands, so following the submenus from
  // mnuMain does not reach it.
  bands.append({QStringLiteral("popgl"), QStringLiteral("工程管理"), K::Menu,
                {t("miFnewdb", "新建合同段"), t("miFopendb", "打开合同段"), t("miFdeldb", "删除合同段"),
                 t("miFpasedb", "复制合同段")}});
  // Tools also found in a menu keep the same name here, for example miFSave and miECut, so both
  // places share one dispatch rule and one shortcut, while caption and tool tip may differ.
  bands.append({QStringLiteral("barTable"), QStringLiteral("表格"), K::ToolBar,
                {t("miFnew", "新建", "新建工程"), t("miFopen", "打开", "打开文件"), t("miFSave", "保存", "保存"), sep(),
                 t("miECut", "剪切", "剪切"), t("miECopy", "复制", "复制"), t("miEPaste", "粘贴", "粘贴"),
                 t("miEundo", "撤消", "撤消单元格修改"), sep(), t("miEmove1", "向上移动"), t("miEmove2", "向下移动"),
                 t("miEfb", "插入分部", "插入分部项目"), t("miEqd", "插入清单"), t("miEinsert", "插入", "插入子目"),
                 t("miEDelete", "删除", "删除子目"), sep(), t("miEzjs", "造价计算", "重新汇总造价计算"),
                 t("miEhs", "换算", "对定额子目进行换算调整"), t("miEfind", "查找", "查找"),
                 t("miEfindde", "定位子目", "定位子目所在目录"), t("miEex", "导出Excel", "导出标准Excel格式"), sep(),
                 t("miExj", "网上材料询价", "最新最全材料查阅平台,一查就知"), t("miEwt", "在线软件服务", "在线咨询及获取技术支持"),
                 t("miEvcd", "软件学习教程", "通过VCD教程进一步了解软件操作")}});
  bands.append({QStringLiteral("barbz"), QStringLiteral("帮助"), K::ToolBar,
                {t("miWss", "窗口（上下）排列"), t("miWzy", "窗口（左右）排列"), t("miWcd", "窗口（层叠）排列"),
                 t("miWzc", "窗口（最小化）排列"), sep(), t("miHbz", "帮助", "软件使用帮助"),
                 t("miHwz", "网站", "Ostrel预结算网站"), t("miHbl", "宏变量", "宏变量说明")}});
  bands.append({QStringLiteral("barStatus"), QStringLiteral("状态栏"), K::StatusBar,
                {t("PrgBar1", ""), t("comdek", "选择定额库", "在此更换定额库"), t("text1", "")}});
  return bands;
}

}  // namespace

const QList<Band>& mainBands() {
  // Built once at the first call; later calls return the same list, and the reference stays valid
  // until the program ends.
  static const QList<Band> bands = makeBands();
  return bands;
}

// The first match wins, so the order matters for a name that fits two tests: "figfwj" would count
// as a recent project. A name that fits none comes back as Named, whether or not a command of that
// name exists.
DispatchRule dispatchRule(const QString& tool) {
  if (tool.startsWith(QLatin1String("fi"))) return DispatchRule::RecentProject;
  if (tool.contains(QLatin1String("gfwj"))) return DispatchRule::HelpDocument;
  if (tool.compare(QLatin1String("miSep"), Qt::CaseInsensitive) == 0 || tool == QLatin1String("mstep")) {
    return DispatchRule::Separator;
  }
  return DispatchRule::Named;
}

// The prefix has to stay the text dispatchRule searches for: i = 3 gives "gfwj3", which it answers
// with HelpDocument.
QString helpDocumentTool(int i) { return QStringLiteral("gfwj") + QString::number(i); }

QString toolShortcut(const QString& tool) {
  // Lookup is by exact name, case included; an unlisted tool gets an empty text, and asking adds
  // nothing to the table.
  static const QHash<QString, QString> keys = {
      {QStringLiteral("miFSave"), QStringLiteral("Ctrl+S")},  {QStringLiteral("miEundo"), QStringLiteral("Ctrl+Z")},
      {QStringLiteral("miEDelete"), QStringLiteral("Del")},   {QStringLiteral("miEinsert"), QStringLiteral("Ins")},
      {QStringLiteral("miEzjs"), QStringLiteral("F9")},       {QStringLiteral("miECut"), QStringLiteral("Ctrl+X")},
      {QStringLiteral("miHbz"), QStringLiteral("F1")},
      {QStringLiteral("miECopy"), QStringLiteral("Ctrl+C")},  {QStringLiteral("miEPaste"), QStringLiteral("Ctrl+V")},
  };
  return keys.value(tool);
}

}  // namespace ostrel
