#include "windows/items/CityFrame.h"

CCityFrame::CCityFrame(CNodeBase* parent) : CTracedWindow("CCityFrame", parent) {}

CCityFrame::~CCityFrame() = default;
