// The event download benchmark of vq_bench (bench_events.cpp).
#pragma once

#include <QString>
#include <vector>

struct EventBenchRow {
    QString what, figure, goal, mark;
    bool section;
};
std::vector<EventBenchRow> benchEventDownload(const QString& dataDir, int downloads);
