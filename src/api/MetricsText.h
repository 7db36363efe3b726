#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvar::api {

using MetricLabels = std::vector<std::pair<std::string, std::string>>;

// Counts of observations in buckets with upper bounds, as Prometheus histograms keep them:
// `counts[i]` is what fell at or below `bounds[i]` and above the bound before; the last count
// is what fell above every bound.
struct HistogramCounts {
    std::vector<double> bounds;
    std::vector<std::uint64_t> counts;  // bounds.size() + 1
    double sum = 0;

    explicit HistogramCounts(std::vector<double> upperBounds = {})
        : bounds(std::move(upperBounds)), counts(bounds.size() + 1, 0) {}
    void Observe(double value);
};

// The Prometheus text format (version 0.0.4): each family's HELP and TYPE once, then its
// samples; label values and help texts escaped as the format says.
class MetricsText {
  public:
    void Family(std::string_view name, std::string_view type, std::string_view help);
    void Sample(std::string_view name, double value, const MetricLabels& labels = {});
    // A whole histogram family: its buckets (cumulative, with +Inf), sum and count.
    void Histogram(std::string_view name, std::string_view help, const HistogramCounts& histogram);
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace tolvar::api
