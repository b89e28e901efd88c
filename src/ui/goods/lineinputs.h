#pragma once
// The eight inputs of one bill line (serial, name, type, unit, quantity, price, amount, remark),
// shared by the bill window and the line editor: names, captions, reading and filling.
#include "core/goods/goodsbillservice.h"

class QLineEdit;

namespace th::goods {

using LineEdits = QLineEdit *[8];

inline const char *const kLineInputNames[8] = {"EditLineSerial", "EditLineName",   "EditLineType",
                                               "EditLineUnit",   "EditLineNumber", "EditLinePrice",
                                               "EditLineSum",    "EditLineRemark"};
inline const char *const kLineInputCaptions[8] = {"货品编号", "货品名称", "货品规格", "单位",
                                                  "数量",     "单价",     "金额/元",  "备注信息"};

// The texts of the inputs, as typed.
LineInput readLineInputs(const LineEdits &line);
// Name, type, unit and price of a found product, each shown from its start.
void showProductMatch(const LineEdits &line, const ProductMatch &match);
// Amount = quantity x price, empty when either is no number.
void showLineAmount(const LineEdits &line);
// Makes the name and type inputs wide enough for a typical product name and
// model ("正泰 DZ47-63 C32 2P") to show in full, and the quantity, price and
// amount inputs for ten digits with two decimals.
void fitTypicalTexts(const LineEdits &line);

} // namespace th::goods
