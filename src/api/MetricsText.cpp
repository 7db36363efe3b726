#include "api/MetricsText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tolvar::api {
namespace {

std::string Number(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    // Whole numbers (counts, times in seconds) are written as such; others in full precision.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // The shortest text that reads back as the same double.
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

void AppendEscaped(std::string& out, std::string_view text, bool quotes) {
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '"' && quotes) {
            out += "\\\"";
        } else {
            out += c;
        }
    }
}

}  // namespace

void HistogramCounts::Observe(double value) {
    std::size_t i = 0;
    while (i < bounds.size() && value > bounds[i])
        ++i;
    ++counts[i];
    sum += value;
}

void MetricsText::Family(std::string_view name, std::string_view type, std::string_view help) {
    text_ += "# HELP ";
    text_ += name;
    text_ += ' ';
    AppendEscaped(text_, help, false);
    text_ += "\n# TYPE ";
    text_ += name;
    text_ += ' ';
    text_ += type;
    text_ += '\n';
}

void MetricsText::Sample(std::string_view name, double value, const MetricLabels& labels) {
    text_ += name;
    if (!labels.empty()) {
        text_ += '{';
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (i > 0)
                text_ += ',';
            text_ += labels[i].first;
            text_ += "=\"";
            AppendEscaped(text_, labels[i].second, true);
            text_ += '"';
        }
        text_ += '}';
    }
    text_ += ' ';
    text_ += Number(value);
    text_ += '\n';
}

void MetricsText::Histogram(std::string_view name, std::string_view help,
                            const HistogramCounts& histogram) {
    Family(name, "histogram", help);
    const std::string bucket = std::string(name) + "_bucket";
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < histogram.bounds.size(); ++i) {
        total += histogram.counts[i];
        Sample(bucket, static_cast<double>(total), {{"le", Number(histogram.bounds[i])}});
    }
    total += histogram.counts.back();
    Sample(bucket, static_cast<double>(total), {{"le", "+Inf"}});
    Sample(std::string(name) + "_sum", histogram.sum);
    Sample(std::string(name) + "_count", static_cast<double>(total));
}

}  // namespace tolvar::api
