// Building a database from a large SQL source: the sample schema and N generated parameter
// rows (default 200,000), one INSERT statement each. Prints the seconds the build takes.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "database/db_tools.h"

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 200000;
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("darvex_bench_build_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string sql = (dir / "big.sql").string(), out = (dir / "big.abs").string();
    {
        std::ifstream sample(DARVEX_SAMPLE_SQL);
        std::ofstream f(sql);
        f << sample.rdbuf();
        for (long i = 0; i < rows; ++i)
            f << "INSERT INTO Data_ECU (NUM, SEND, DATA_EN, CALC) VALUES (" << 1000 + i
              << ", '21', 'Generated parameter " << i << "', '([value]-128)/5');\n";
    }
    const auto t0 = std::chrono::steady_clock::now();
    darvex::BuildDatabase(sql, out, "Bench123");
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("build of %ld generated rows: %.2f s (%.0f rows/s), file %.1f MB\n", rows, s,
                rows / s, fs::file_size(out) / 1e6);
    fs::remove_all(dir);
}
