// Throughput of reading a custom duration format text and of the time-span
// texts: a custom text of 20,000 and 200,000 unit items (every unit, with
// prefixes, units and markers, and unit codes, work switches and zero texts
// among them) read into the settings, and the time-span text of as many
// values. Equal MB/s at both sizes means both grow linearly.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "lib/JTimeUtils.h"
#include "lib/JmTimeUtils.h"
#include "platform/Convert.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Run(int count) {
  const std::string items[] = {"/0\"Razem \"hh\"godz.\"", "mm\":\"/1", "ss.#", "d\"dni\"", "W", "#TM", "#pd",
                               "\"brak\"", "#pw", "HHmm/0"};
  std::string custom;
  for (int i = 0; i < count; ++i) custom += items[i % std::size(items)] + (i % 3 == 0 ? " " : ";");
  const char* codes[] = {"TH#d#w#pd#pw", "TM#d#Fmt1", "TH#d#Fmt2\"zero\"", "TH#v"};

  // The best of three runs, so that a busy machine disturbs the figures less.
  double read = 1e9, spans = 1e9;
  size_t spanBytes = 0;
  for (int run = 0; run < 3; ++run) {
    bank::TTimeFmtToolPersist tool;
    auto start = Clock::now();
    tool.SetCustomFormatText(custom);
    read = std::min(read, Seconds(start));
    if (tool.FormatText().empty()) std::printf("no format text!\n");

    spanBytes = 0;
    start = Clock::now();
    for (int i = 0; i < count; ++i)
      spanBytes += bank::FormatTimeSpan(codes[i % 4], false, false, rtl::Currency::FromRaw(int64_t{i} * 7919 - 5000))
                       .size();
    spans = std::min(spans, Seconds(start));
  }

  const double mb = static_cast<double>(custom.size()) / 1e6;
  const double spanMb = static_cast<double>(spanBytes) / 1e6;
  std::printf("%7d items, %5.2f MB custom text: read %6.1f MB/s %9.0f items/s | %7d spans: %6.1f MB/s %9.0f spans/s\n",
              count, mb, mb / read, count / read, count, spanMb / spans, count / spans);
}

}  // namespace

int main() {
  Run(20000);
  Run(200000);
}
