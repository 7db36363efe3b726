#pragma once

#include <QtGlobal>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolvar::bench {

// What a widget benchmark sets up before its QApplication: the offscreen platform when there is
// no display (it measures the same work), and a runtime directory of its own when the session
// names none, because Qt would otherwise make one under /tmp and leave it there. Declared
// before the application, so the directory goes only after the application has gone.
class WidgetBenchEnvironment {
  public:
    WidgetBenchEnvironment() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
            qEnvironmentVariableIsEmpty("DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            std::string pattern =
                std::filesystem::temp_directory_path().string() + "/tolvar-bench-runtime-XXXXXX";
            if (mkdtemp(pattern.data()) != nullptr) {
                runtime_ = pattern;
                qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_));
            }
        }
    }
    ~WidgetBenchEnvironment() {
        if (!runtime_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(runtime_, ignored);
        }
    }
    WidgetBenchEnvironment(const WidgetBenchEnvironment&) = delete;
    WidgetBenchEnvironment& operator=(const WidgetBenchEnvironment&) = delete;

  private:
    std::string runtime_;
};

}  // namespace tolvar::bench
