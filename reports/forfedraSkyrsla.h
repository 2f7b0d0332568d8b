#pragma once
#include "reports/EtReportWindow.h"

// The ancestor report window: the person's ancestors over 3 to 100 generations.
// `forfeðra skýrsla`: report of ancestors.
class forfedraSkyrsla : public EtReportWindow {
    Q_OBJECT
public:
    forfedraSkyrsla();

protected:
    QString buildReport(int generations, bool memos) override;
};
