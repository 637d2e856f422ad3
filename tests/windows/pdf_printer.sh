# A PDF printer for the Windows tests, sourced by their scripts: a CUPS
# scheduler of the test's own (its configuration, spool, logs and socket in a
# folder the test gives), with one queue, PDF, whose cups-pdf backend writes
# each job as a PDF file into ~/PDF/. The machine's own printing is neither
# used nor changed, whether its scheduler runs or not: Wine's programs find
# this one through CUPS_SERVER, which pdf_printer_start exports.
#   pdf_printer_start DIR     starts the scheduler in DIR (made here) and adds
#                             the queue, the default destination
#   pdf_printer_jobs_done N SECONDS
#                             waits until N jobs of the queue are completed
#                             and none is pending; false at the limit
#   pdf_printer_stop          ends the scheduler started here
PDF_PRINTER_PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
PDF_PRINTER_PID=

pdf_printer_start() {
    local dir=$1
    mkdir -p "$dir"/{ppd,spool/tmp,cache,state,log}
    # The filters run as the scheduler's own user, lp, and open the spooled
    # files: the folders above the spool must let it through.
    chmod 755 "$dir"
    chmod go+x "$(dirname "$dir")"
    cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
CONF
    # Only the socket, no network port: nothing else on the machine sees it.
    cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
Browsing No
BrowseLocalProtocols none
WebInterface No
LogLevel info
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    export CUPS_SERVER=$dir/cups.sock
    cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    PDF_PRINTER_PID=$!
    local tries
    for tries in $(seq 100); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        kill -0 "$PDF_PRINTER_PID" 2>/dev/null || break
        sleep 0.1
    done
    if ! lpstat -r 2>/dev/null | grep -q "is running"; then
        echo "The print scheduler did not start: $(cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null)" >&2
        return 1
    fi
    lpadmin -p PDF -v cups-pdf:/ -E -P "$PDF_PRINTER_PPD" 2>/dev/null &&
        lpadmin -d PDF || {
        echo "The PDF queue could not be added: $(tail -5 "$dir/log/error_log")" >&2
        return 1
    }
}

pdf_printer_jobs_done() {
    local wanted=$1 limit=$2 tries
    for tries in $(seq $((limit * 5))); do
        if [ -z "$(lpstat -o PDF 2>/dev/null)" ] &&
            [ "$(lpstat -W completed -o PDF 2>/dev/null | wc -l)" -ge "$wanted" ]; then
            return 0
        fi
        sleep 0.2
    done
    return 1
}

pdf_printer_stop() {
    [ -n "$PDF_PRINTER_PID" ] || return 0
    kill "$PDF_PRINTER_PID" 2>/dev/null || true
    wait "$PDF_PRINTER_PID" 2>/dev/null || true
    PDF_PRINTER_PID=
}
