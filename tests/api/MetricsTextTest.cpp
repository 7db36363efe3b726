#include <gtest/gtest.h>

#include <cstdio>

#include "api/MetricsText.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar::api {
namespace {

TEST(MetricsText, FamiliesSamplesAndHistogramsInTheTextFormat) {
    MetricsText metrics;
    metrics.Family("tolvard_eserver_up", "gauge",
                   "Whether eserver runs.\nOne or zero \\ nothing else.");
    metrics.Sample("tolvard_eserver_up", 1);
    metrics.Family("tolvard_eserver_ends_total", "counter", "Ends of eserver by kind.");
    metrics.Sample("tolvard_eserver_ends_total", 2, {{"kind", "exit \"3\"\n"}});
    HistogramCounts durations({0.5, 1, 2.5});
    for (double seconds : {0.4, 0.5, 0.7, 3.0})
        durations.Observe(seconds);
    metrics.Histogram("tolvard_answer_duration_seconds", "How long answers took.", durations);
    EXPECT_EQ(metrics.Text(),
              "# HELP tolvard_eserver_up Whether eserver runs.\\nOne or zero \\\\ nothing else.\n"
              "# TYPE tolvard_eserver_up gauge\n"
              "tolvard_eserver_up 1\n"
              "# HELP tolvard_eserver_ends_total Ends of eserver by kind.\n"
              "# TYPE tolvard_eserver_ends_total counter\n"
              "tolvard_eserver_ends_total{kind=\"exit \\\"3\\\"\\n\"} 2\n"
              "# HELP tolvard_answer_duration_seconds How long answers took.\n"
              "# TYPE tolvard_answer_duration_seconds histogram\n"
              "tolvard_answer_duration_seconds_bucket{le=\"0.5\"} 2\n"
              "tolvard_answer_duration_seconds_bucket{le=\"1\"} 3\n"
              "tolvard_answer_duration_seconds_bucket{le=\"2.5\"} 3\n"
              "tolvard_answer_duration_seconds_bucket{le=\"+Inf\"} 4\n"
              "tolvard_answer_duration_seconds_sum 4.6\n"
              "tolvard_answer_duration_seconds_count 4\n");

    // Prometheus' own checker reads it without a complaint.
    test::TempDir dir;
    test::WriteFile(dir.File("metrics.txt"), metrics.Text());
    const std::string command = "promtool check metrics < " + dir.File("metrics.txt") + " > " +
                                dir.File("check.txt") + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::ReadFile(dir.File("check.txt"));
}

}  // namespace
}  // namespace tolvar::api
