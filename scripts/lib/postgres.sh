# A private PostgreSQL for the test suite: its own data directory and port, stopped by lvx_pg_stop.
lvx_pg_bin() {
    local d
    for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && { echo "$d"; return 0; }; done
    return 1
}

lvx_free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# Starts the server and exports LVX_TEST_PG (a QPSQL connection string); returns non-zero when it cannot.
lvx_pg_start() {
    local bin; bin=$(lvx_pg_bin) || return 1
    LVX_PG_DIR=$(mktemp -d /tmp/lvx-pg.XXXXXX)
    LVX_PG_PORT=$(lvx_free_port)
    local run=()
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$LVX_PG_DIR"
        run=(runuser -u postgres --)
    fi
    "${run[@]}" "$bin/initdb" -D "$LVX_PG_DIR/data" -A trust -U lvx --no-sync >"$LVX_PG_DIR/initdb.log" 2>&1 || return 1
    "${run[@]}" "$bin/pg_ctl" -D "$LVX_PG_DIR/data" -l "$LVX_PG_DIR/server.log" -w \
        -o "-p $LVX_PG_PORT -k $LVX_PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null || return 1
    export LVX_TEST_PG="host=127.0.0.1;port=$LVX_PG_PORT;user=lvx;dbname=postgres"
    export LVX_PG_BIN=$bin LVX_PG_DIR LVX_PG_PORT
}

lvx_pg_stop() {
    [ -n "${LVX_PG_DIR:-}" ] || return 0
    local run=()
    [ "$(id -u)" -eq 0 ] && run=(runuser -u postgres --)
    "${run[@]}" "$LVX_PG_BIN/pg_ctl" -D "$LVX_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$LVX_PG_DIR"
}
