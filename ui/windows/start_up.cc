// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/start_up.h"

#include <QApplication>
#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>

#include "platform/single_instance.h"
#include "ui/windows/command_scope.h"
#include "ui/windows/instance_activation.h"
#include "ui/windows/main_window.h"
#include "ui/windows/memory_card_wizard.h"
#include "ui/windows/message_presenter.h"

namespace ui {
namespace {

// The write end of the pipe a termination signal is reported through.
int termination_pipe = -1;

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t written = write(termination_pipe, &byte, 1);
}

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// For a local X display (":N", ":N.S", "unix:N"): whether its server
// accepts connections, on its abstract or its file socket. Other displays
// (over the network) are taken as reachable; the toolkit reports them.
bool LocalXServerAnswers(const std::string& display) {
  std::size_t start = 0;
  if (display.rfind("unix:", 0) == 0) {
    start = 5;
  } else if (!display.empty() && display[0] == ':') {
    start = 1;
  } else {
    return true;
  }
  std::size_t end = start;
  while (end < display.size() && display[end] >= '0' && display[end] <= '9') ++end;
  if (end == start) return true;
  const std::string path = "/tmp/.X11-unix/X" + display.substr(start, end - start);
  // No server can listen on a name longer than a socket address holds (the
  // file name needs its terminating zero, the abstract one its leading one).
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return false;
  for (bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    close(fd);
    if (connected) return true;
  }
  return false;
}

}  // namespace

bool DisplayAvailable(std::string* reason) {
  if (EnvSet("QT_QPA_PLATFORM") || EnvSet("WAYLAND_DISPLAY")) return true;
  if (!EnvSet("DISPLAY")) {
    *reason = "no display to show its windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  const std::string display = std::getenv("DISPLAY");
  if (!LocalXServerAnswers(display)) {
    *reason = "the display " + display + " does not answer";
    return false;
  }
  return true;
}

void ValidateTargetKind(app::CLayoutDeskApp* app,
                        const std::function<int(const std::string& compare, std::string* drive)>& run_wizard) {
  switch (app->CheckTarget()) {
    case app::TargetCheck::kUsable:
      return;
    case app::TargetCheck::kPrinterCardOff:
    case app::TargetCheck::kNoCardDrive:
      app->SetTargetKind(app::kTargetPv);
      return;
    case app::TargetCheck::kNoCameraFolder: {
      app->MessageBox(app->GetText("ERR_SELETED_DRIVE"), {app::MessageButtons::kOk, app::MessageIcon::kStop});
      std::string chosen;
      if (run_wizard(std::string(), &chosen) == 1) {
        app->SetTargetKind(app::kTargetDsc);
        app->SetCardDrive(chosen);
      } else {
        app->SetTargetKind(app::kTargetPv);
      }
      return;
    }
  }
}

void EndRunWhenIdle() {
  CommandScope::WhenIdle([] { QCoreApplication::exit(0); });
}

int RunLayoutDesk(int argc, char** argv, const StartRequest& request) {
  std::string reason;
  if (!DisplayAvailable(&reason)) {
    std::fprintf(stderr, "layoutdesk: cannot start: %s\n", reason.c_str());
    return 1;
  }
  // Window positions are only a request under Wayland compositors; X11
  // (directly or through XWayland) honours them.
  if (!EnvSet("QT_QPA_PLATFORM") && EnvSet("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb;wayland");
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);

  // A desktop ending its session (or a plain kill) sends SIGTERM: end the
  // run the normal way, so that the window's place and the settings are
  // saved and the lock is let go.
  int pipe_ends[2];
  std::unique_ptr<QSocketNotifier> termination;
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    termination_pipe = pipe_ends[1];
    termination = std::make_unique<QSocketNotifier>(pipe_ends[0], QSocketNotifier::Read);
    QObject::connect(termination.get(), &QSocketNotifier::activated, [read_end = pipe_ends[0]] {
      // Drained, or the notifier would fire on every loop pass until the end.
      char bytes[16];
      while (read(read_end, bytes, sizeof bytes) > 0) {
      }
      EndRunWhenIdle();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
  }

  platform::SingleInstanceLock lock(app::kProductName);
  bool acquired = false;
  if (lock.TryAcquire(&acquired)) return 1;
  if (!acquired) {
    // Another copy runs: bring it forward and end without a word.
    platform::SingleInstanceLock::CallRunningCopy(app::kProductName, request.message,
                                                  platform::SingleInstanceLock::kCallTimeoutMs);
    return 0;
  }
  InstanceActivation activation(&lock);
  WindowServices services;

  app::CLayoutDeskApp app;
  QtMessagePresenter presenter;
  app.SetMessagePresenter(&presenter);
  app.LoadAllSettings();
  if (!app.CompanionGuard()) {
    app.SaveAllSettings();
    return 0;
  }
  ValidateTargetKind(&app, [](const std::string& compare, std::string* drive) {
    return CMemoryCardWizard::Run(nullptr, compare, drive);
  });
  {
    CLayoutDeskDlg window(&app);
    activation.SetMainWindow(&window);
    if (request.on_message) {
      QObject::connect(
          &activation, &InstanceActivation::received, &window, [&](const std::string& message) {
            if (WindowToActivate(&window) != &window || CommandScope::Active()) return;
            window.WhenListsFilled(
                [&window, &request, message] { request.on_message(&window, message); });
          });
    }
    // The window appears first; its lists fill once it has been painted.
    if (window.Open(CLayoutDeskDlg::ListFill::kAfterFirstPaint)) {
      if (request.on_message) {
        window.WhenListsFilled(
            [&window, &request] { request.on_message(&window, request.message); });
      }
      window.exec();
    }
    activation.SetMainWindow(nullptr);
  }
  lock.Release();
  app.SaveAllSettings();
  return 0;
}

}  // namespace ui
