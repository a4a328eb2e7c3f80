#include "windows/items/TradeWindow.h"

CTradeWindow::CTradeWindow(CNodeBase* parent) : CTracedWindow("CTradeWindow", parent) {}

CTradeWindow::~CTradeWindow() = default;
