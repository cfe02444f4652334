# Shared by the scripts: where the sources and the build live, and how to build.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${LVX_BUILD_DIR:-$root/build}

# Paths relative to the checkout, so a fresh clone elsewhere still hits the compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

lvx_configure_and_build() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${LVX_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
}
