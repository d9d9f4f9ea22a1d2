# Shared by .ci/sanitize.sh and .ci/fuzz.sh: installs clang and configures the
# one sanitizer build folder both use.
SAN_BUILD_DIR=${SAN_BUILD_DIR:-"$root/build-san"}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

san_configure() {
    # clang and its fuzzer runtime (Debian: clang, libclang-rt-14-dev).
    if ! command -v clang++ >/dev/null 2>&1 ||
        ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
            clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1; then
        if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
            apt-get update -qq
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
        else
            echo "clang++ with -fsanitize=fuzzer is needed (apt-get install clang libclang-rt-14-dev)" >&2
            exit 2
        fi
    fi
    launcher=""
    if command -v ccache >/dev/null 2>&1; then
        launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    fi
    cmake -S "$root" -B "$SAN_BUILD_DIR" -G Ninja $launcher -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
        "-DCMAKE_CXX_FLAGS=-O1 -g0 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link" \
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
        -DVQ_SANITIZED_CORE=ON -DVQ_BUILD_FUZZ=ON -DVQ_BUILD_TESTS=ON -DVQ_BUILD_BENCH=OFF >/dev/null
}
