#include "interface/TimedItemBar.h"

CTimedItemBar::CTimedItemBar(CNodeBase* parent) : CTracedWindow("CTimedItemBar", parent) {}

CTimedItemBar::~CTimedItemBar() = default;
