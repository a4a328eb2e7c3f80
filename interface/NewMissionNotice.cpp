#include "interface/NewMissionNotice.h"

CNewMissionNotice::CNewMissionNotice(CNodeBase* parent) : CTracedWindow("CNewMissionNotice", parent) {}

CNewMissionNotice::~CNewMissionNotice() = default;
