// Packing and unpacking a layout whose pictures total a few hundred MB,
// beside tar -cf and tar -xf of the same files in the same run.
//
// Every measured run happens in a child process so that its peak resident
// memory can be read from the child's resource usage: "peak_MiB" is that
// figure for the packer, the unpacker and tar alike. Compare the wall times
// of Pack with TarCreate and Unpack with TarExtract.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/package/package_tsl.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 4;
constexpr std::size_t kPictureBytes = std::size_t{80} << 20;  // 4 x 80 MiB = 320 MiB

bool fixture_made = false;

// The host folder holding the layout BIG.usd and its relation folder BIG.
const fs::path& Fixture() {
  static const fs::path root = [] {
    fixture_made = true;
    fs::path dir = fs::temp_directory_path() / ("layoutdesk-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "src" / "BIG");
    std::string page;
    std::vector<char> block(1 << 20);
    for (int i = 0; i < kPictures; ++i) {
      std::string name = "PIC" + std::to_string(i) + ".JPG";
      std::ofstream out(dir / "src" / "BIG" / name, std::ios::binary);
      for (std::size_t done = 0; done < kPictureBytes; done += block.size()) {
        for (std::size_t k = 0; k < block.size(); k += 4096) block[k] = static_cast<char>(done + k + i);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
      }
      page += "DrawPicture(\".\\BIG\\" + name + "\",0,0," + std::to_string(100 * i) + ",1000," +
              std::to_string(100 * i + 90) + ",0,0,0)\r\n";
    }
    std::ofstream(dir / "src" / "BIG" / "THUMB.JPG", std::ios::binary) << "thumbnail";
    std::ofstream(dir / "src" / "BIG.usd", std::ios::binary)
        << "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=Big\r\nHdPhysicalPaperSize=A4\r\n"
           "HdDirection=Vertical\r\nHdMargines=42,42,42,42\r\nHdThumbnail=.\\BIG\\THUMB.JPG\r\n"
           "[PAGE]\r\n"
        << page;
    return dir;
  }();
  return root;
}

std::string System(const fs::path& host) {
  std::string path = "C:";
  for (char c : host.string()) path += c == '/' ? '\\' : c;
  return path;
}

tsl::TSLPath Record(const fs::path& host) {
  tsl::TSLPath record{};
  record.Assign(System(host));
  return record;
}

// Runs `body` in a child process and returns its peak resident memory in
// MiB; a failing child fails the benchmark.
template <typename Body>
double InChild(benchmark::State& state, Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the measured run failed");
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int Shell(const std::string& command) {
  execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  return 127;
}

void Report(benchmark::State& state, double peak) {
  state.counters["peak_MiB"] = peak;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPictures *
                          static_cast<std::int64_t>(kPictureBytes));
}

void BM_Pack(benchmark::State& state) {
  const fs::path out = Fixture() / "out.fdp";
  double peak = 0;
  for (auto _ : state) {
    fs::remove(out);
    peak = std::max(peak, InChild(state, [&] {
      tsl::TSLPath layout = Record(Fixture() / "src" / "BIG.usd");
      return tsl::PackageTSL::PackLayouts(1, &layout, Record(out)) == 0 ? 0 : 1;
    }));
  }
  Report(state, peak);
}

void BM_TarCreate(benchmark::State& state) {
  const fs::path out = Fixture() / "out.tar";
  double peak = 0;
  for (auto _ : state) {
    fs::remove(out);
    peak = std::max(peak, InChild(state, [&] {
      return Shell("cd '" + (Fixture() / "src").string() + "' && tar -cf '" + out.string() + "' BIG.usd BIG");
    }));
  }
  Report(state, peak);
}

void BM_Unpack(benchmark::State& state) {
  const fs::path package = Fixture() / "in.fdp";
  if (!fs::exists(package)) {
    tsl::TSLPath layout = Record(Fixture() / "src" / "BIG.usd");
    if (tsl::PackageTSL::PackLayouts(1, &layout, Record(package)) != 0) state.SkipWithError("packing failed");
  }
  const fs::path dest = Fixture() / "unpacked";
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dest);
    fs::create_directories(dest);
    state.ResumeTiming();
    peak = std::max(peak, InChild(state, [&] {
      std::int32_t warning = 0;
      return tsl::PackageTSL::Unpack(Record(package), Record(dest), &warning) == 0 && warning == 0 ? 0 : 1;
    }));
  }
  Report(state, peak);
}

void BM_TarExtract(benchmark::State& state) {
  const fs::path archive = Fixture() / "in.tar";
  if (!fs::exists(archive)) {
    std::string command = "cd '" + (Fixture() / "src").string() + "' && tar -cf '" + archive.string() + "' BIG.usd BIG";
    if (std::system(command.c_str()) != 0) state.SkipWithError("tar failed");
  }
  const fs::path dest = Fixture() / "extracted";
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dest);
    fs::create_directories(dest);
    state.ResumeTiming();
    peak = std::max(peak, InChild(state, [&] {
      return Shell("tar -xf '" + archive.string() + "' -C '" + dest.string() + "'");
    }));
  }
  Report(state, peak);
}

BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TarCreate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TarExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  if (fixture_made) fs::remove_all(Fixture(), ignored);
  return 0;
}
