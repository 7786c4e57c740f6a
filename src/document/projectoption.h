#pragma once
// The project's option switches (工程设置), kept in DocSlot::xtcs and stored with the project's
// settings in this order: a switch's value here is its index in both.

#include <cstddef>

namespace ostrel {

enum ProjectOption : std::size_t {
  kBoldBorders = 0,                   // 表格边框加粗
  kAppendBlankRows = 1,               // 自动追加空行
  kChosenMainMaterials = 2,           // 手动选择主材(在工料机分析中主要材料中选择)
  kNoConversionWindow = 3,            // 增加定额不显示换算窗口
  kKeepSubItemQuantities = 4,         // 不自动修改子项子目工程量
  kDottedNumbers = 5,                 // 工料机序号格式按1.1,1.2格式
  kLetteredNumbers = 6,               // 工料机序号格式按a.b.c格式
  kWithSubItems = 7,                  // 工料机带定额子目
  kShareFilter = 8,                   // 自动筛选，金额比重
  kWithoutFeeLines = 9,               // 工料机不带子目取费项目
  kWithManagementFee = 10,            // 工料机带管理费
  kDifferencesByCategory = 11,        // 价差按工料机分类
  kMarketPriceItems = 12,             // 分部分项单价按市场价计算
  kManualComposites = 13,             // 手工修改配合比机械台班单价
  kWorkAsQuotaNames = 14,             // 工作内容以定额名称显示
  kWorkAsQuotaCodesAndNames = 15,     // 工作内容以定额号+名称显示
  kQuantityInQuotaUnits = 16,         // 工程量输入按定额单位
  kFeaturesAsQuotaNames = 17,         // 项目特征以定额名称显示
  kAutoWorkContent = 18,              // 自动生成清单工作内容
  kChapterSubtotals = 19,             // 显示分部小计
  kAnalyseEveryBillItem = 20,         // 单价分析表全部显示
  kBillPriceTimesQuantity = 21,       // 清单合价=单价*工程量
  kDifferencesWorksAndMeasures = 22,  // 价差按实体与措施分类
  kWorksFeeByChapter = 23,            // 工程费按章节分类
  kNoConversionMark = 24,             // 换算子目时不加换字
  kMarketPriceMeasures = 25,          // 措施项目单价按市场价计算
  kKeepNameOnReplace = 26,            // 替换子目时锁定名称
  kAutoDifferences = 27,              // 子目自动补差
  kBreakDownMixes = 28,               // 单价分析表自动分解配合比
  kZeroDifferences = 29,              // 单价按市场价价差归0
};

}  // namespace ostrel
