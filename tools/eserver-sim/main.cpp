// eserver-sim: the stand-in for the eserver console program, used by the tests and the demo.

#include <cstring>

#include "CommandHandler.h"
#include "CommandLoop.h"
#include "IniReader.h"
#include "LiveSettings.h"
#include "OutputChannel.h"
#include "Recorder.h"
#include "SimClock.h"
#include "SimNetwork.h"
#include "SimOptions.h"
#include "StartupOutput.h"
#include "StartupReport.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        esim::OutputChannel::WriteAll(help ? 1 : 2, esim::HelpText());
        return help ? 0 : 2;
    }

    esim::IniReader ini;
    const bool iniFound = ini.Load("tolvar.ini");
    esim::SimOptions options = esim::ReadSimOptions(ini, esim::ProcessEnvironment());
    const esim::SimClock clock(options.exitAfterMs, options.exitCode);
    const esim::OutputChannel output(options, clock);

    esim::Recorder recorder;
    if (!options.record.empty() && !recorder.Open(options.record)) {
        options.warnings.push_back("cannot open record file " + options.record);
    }

    const esim::SimNetwork network(options.servers, options.clients);
    esim::LiveSettings settings = esim::LiveSettings::FromIni(ini);
    esim::WriteStartupOutput(options, esim::StartupReport(ini, iniFound), network,
                             ini.Get("server", "port", "4661"), output);

    esim::CommandHandler handler(network, settings, output, clock);
    esim::RunCommandLoop(options, handler, recorder, output, clock);
}
