/* SPDX-FileCopyrightText: 2026 Brivo calculator developers
 * SPDX-License-Identifier: GPL-3.0-or-later */
/* time-to-paint: interleaved start-up timing of several programs under one X server.
 *
 *   time-to-paint [-n ROUNDS] [-s SETTLE_MS] [-q QUIET_MS] [-r REF] -- 'name=[VAR=val ...] prog args' ...
 *
 * Rounds run the programs in the order given (A B C A B C ...). For each start:
 *   map   ms from fork+exec to the first MapNotify of a child of the root
 *   dmg1  ms to the first Damage event inside that window after the map
 *   paint ms to the end of the first burst of damage (no more damage for QUIET ms)
 *   cpu   ms of CPU used by the program's live threads when measured (after SETTLE ms)
 *   rss, pss KiB once idle; minflt
 * Damage is watched on the root window (DamageReportRawRectangles), which sees
 * drawing into every window of an uncomposited screen.
 * Per-run lines go to stdout; at the end medians and ratios to REF (first program). */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAXP 16
#define MAXR 1000
#define MAXD 20000

/* Timestamps come from the monotonic clock, so a change of the system time during a run cannot
   distort the differences taken between them. */
static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/* Returns the number after the first line of /proc/PID/file that starts with key, or -1 if the
   file cannot be opened or has no such line. The keys carry their colon so that "Pss:" does not
   match a longer name such as "Pss_Anon:". strtol skips the padding and stops at the unit: "VmRSS:
   5120 kB" gives 5120. */
static long status_kib(pid_t pid, const char *file, const char *key) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    long v = -1;
    size_t k = strlen(key);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, key, k) == 0) { v = strtol(line + k, NULL, 10); break; }
    fclose(f);
    return v;
}

/* Adds up the first schedstat field, nanoseconds spent on a CPU, over the threads listed now. A
   thread that has already ended has no entry, so its time is not in the sum; one that ends between
   readdir and fopen is skipped. The result is -1 if the process has no task directory. */
static double cpu_ms(pid_t pid) {
    char path[128];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR *d = opendir(path);
    if (!d) return -1;
    double total = 0;
    struct dirent *e;
    while ((e = readdir(d))) {
        if (e->d_name[0] == '.') continue;
        char p2[200];
        snprintf(p2, sizeof p2, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
        FILE *f = fopen(p2, "r");
        if (!f) continue;
        unsigned long long ns = 0;
        if (fscanf(f, "%llu", &ns) == 1) total += ns / 1e6;
        fclose(f);
    }
    closedir(d);
    return total;
}

static long minflt(pid_t pid) {
    char path[64], buf[4096];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    /* The program name stands in parentheses and may itself hold spaces or ')', so the fields are
       counted from the last ')'. */
    char *p = strrchr(buf, ')');
    if (!p) return -1;
    /* fields after ')': state(3) ppid pgrp session tty tpgid flags minflt(10) */
    long v[8];
    /* p + 2 steps over ") " to the state letter, which %*c reads without storing or counting.
       Seven numbers remain, ppid to minflt, so the fault count lands in v[6]. */
    if (sscanf(p + 2, "%*c %ld %ld %ld %ld %ld %ld %ld", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != 7)
        return -1;
    return v[6];
}

static int cmpd(const void *a, const void *b) {
    double x = *(const double *)a, y = *(const double *)b;
    /* Comparing instead of subtracting keeps small differences: 0.3 converted to int would be 0
       and look equal. */
    return (x > y) - (x < y);
}
/* Sorts a copy, so the samples stay in round order. An even count averages the middle two: 10, 12,
   20, 30 gives 16. */
static double median(const double *v, int n) {
    double *t = malloc(n * sizeof *t);
    memcpy(t, v, n * sizeof *t);
    qsort(t, n, sizeof *t, cmpd);
    double m = n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    free(t);
    return m;
}

/* One program and its samples. The same index in each array belongs to the same start, and n is
   the next free index. argv and env point into the duplicated command-line spec, which therefore
   stays allocated until exit. */
struct prog {
    char name[64];
    char *argv[64];
    char *env[16];
    int nenv;
    double map[MAXR], dmg1[MAXR], paint[MAXR], cpu[MAXR], rss[MAXR], pss[MAXR], uss[MAXR], flt[MAXR];
    int n;
};

/* Xlib's default handler ends the process on a protocol error. Ignoring errors lets the run go on
   when, say, a window vanishes before its geometry is asked for. */
static int x_error(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; }

int main(int argc, char **argv) {
    int rounds = 10, settle = 600, quiet = 150, i = 1;
    for (; i < argc; i++) {
        if (!strcmp(argv[i], "-n") && i + 1 < argc) rounds = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-s") && i + 1 < argc) settle = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-q") && i + 1 < argc) quiet = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--")) { i++; break; }
        else break;
    }
    /* Static because each entry holds eight arrays of 1000 doubles, 64,000 bytes, and because the
       counters n and nenv must start at zero. */
    static struct prog P[MAXP];
    int np = 0;
    for (; i < argc && np < MAXP; i++, np++) {
        char *s = strdup(argv[i]);
        char *eq = strchr(s, '=');
        if (!eq) { fprintf(stderr, "bad spec %s\n", argv[i]); return 2; }
        *eq = 0;
        snprintf(P[np].name, sizeof P[np].name, "%s", s);
        int a = 0;
        /* Splitting is on spaces alone, without quoting. 'a=LANG=C ./app --x=1' gives the name a,
           the environment entry LANG=C and the arguments ./app and --x=1: once the program name is
           stored, a word with '=' is an ordinary argument. */
        for (char *tok = strtok(eq + 1, " "); tok; tok = strtok(NULL, " ")) {
            if (a == 0 && strchr(tok, '=') && P[np].nenv < 15) P[np].env[P[np].nenv++] = tok;
            else P[np].argv[a++] = tok;
        }
        P[np].argv[a] = NULL;
    }
    if (np == 0) { fprintf(stderr, "usage: time-to-paint [-n R] [-s MS] [-q MS] -- name='prog args' ...\n"); return 2; }

    Display *d = XOpenDisplay(NULL);
    if (!d) { fprintf(stderr, "no display\n"); return 2; }
    XSetErrorHandler(x_error);
    int dev, der;
    if (!XDamageQueryExtension(d, &dev, &der)) { fprintf(stderr, "no DAMAGE\n"); return 2; }
    int dmaj = 1, dmin = 1;
    XDamageQueryVersion(d, &dmaj, &dmin);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    Damage damage = XDamageCreate(d, root, XDamageReportRawRectangles);
    (void)damage;
    int fd = ConnectionNumber(d);
    static double dt[MAXD];

    for (int r = 0; r < rounds; r++) {
        for (int p = 0; p < np; p++) {
            struct prog *pr = &P[p];
            /* Late events from the previous program would otherwise be taken for this one's map or
               damage. */
            XSync(d, True); /* drop anything pending */
            double t0 = now_ms();
            pid_t pid = fork();
            if (pid == 0) {
                for (int e = 0; e < pr->nenv; e++) putenv(pr->env[e]);
                execvp(pr->argv[0], pr->argv);
                /* _exit leaves alone the stdio buffers copied by fork, which exit would write a
                   second time. The parent sees a failed exec as an early exit. */
                _exit(127);
            }
            /* The end time stays out of reach until a window is mapped; until then only the 20
               second limit or the program's exit ends the loop. */
            double tmap = -1, tend = 1e18;
            Window w = 0;
            int wx = 0, wy = 0;
            unsigned ww = 0, wh = 0;
            int nd = 0, dead = 0;
            while (now_ms() < tend) {
                if (tmap < 0 && now_ms() - t0 > 20000) { fprintf(stderr, "%s: no window in 20 s\n", pr->name); break; }
                while (XPending(d)) {
                    XEvent e;
                    XNextEvent(d, &e);
                    double t = now_ms() - t0;
                    if (e.type == MapNotify && tmap < 0 && e.xmap.window != root) {
                        tmap = t;
                        w = e.xmap.window;
                        Window rr;
                        unsigned bw, dep;
                        XGetGeometry(d, w, &rr, &wx, &wy, &ww, &wh, &bw, &dep);
                        /* Settling counts from the map: mapped at 120 ms with the default 600,
                           watching stops 720 ms after the start. */
                        tend = t0 + tmap + settle;
                    } else if (e.type == dev + XDamageNotify && tmap >= 0) {
                        XDamageNotifyEvent *de = (XDamageNotifyEvent *)&e;
                        /* area relative to the damaged drawable (root): must meet the window */
                        int x = de->area.x, y = de->area.y;
                        /* Rectangles that merely touch do not count: for a window at x 100 and 200
                           wide, damage starting at x 299 meets it, at 300 it does not. The casts
                           keep the sums signed, as a window may start left of the screen. */
                        if (x < wx + (int)ww && x + de->area.width > wx && y < wy + (int)wh &&
                            y + de->area.height > wy && nd < MAXD)
                            dt[nd++] = t;
                    }
                }
                int st;
                if (!dead && waitpid(pid, &st, WNOHANG) == pid) { fprintf(stderr, "%s exited early\n", pr->name); dead = 1; break; }
                fd_set fs;
                FD_ZERO(&fs);
                FD_SET(fd, &fs);
                /* Waits at most 200 microseconds for X events, so the deadline and the child's
                   exit are also checked often. */
                struct timeval tv = {0, 200};
                select(fd + 1, &fs, NULL, NULL, &tv);
            }
            /* Everything from /proc is read before the program is told to end, since its entries
               go with it. */
            double tcpu = cpu_ms(pid);
            long kr = status_kib(pid, "status", "VmRSS:");
            long kp = status_kib(pid, "smaps_rollup", "Pss:");
            long mf = minflt(pid);
            long ku = status_kib(pid, "smaps_rollup", "Private_Clean:") + status_kib(pid, "smaps_rollup", "Private_Dirty:");
            if (!dead) {
                kill(pid, SIGTERM);
                int st;
                double tk = now_ms();
                /* The child is reaped before the next start, so programs do not compete with each
                   other. One that ignores SIGTERM for two seconds is killed. */
                while (waitpid(pid, &st, WNOHANG) != pid) {
                    if (now_ms() - tk > 2000) kill(pid, SIGKILL);
                    usleep(1000);
                }
            }
            double d1 = nd ? dt[0] : -1, pe = nd ? dt[0] : -1;
            /* The burst ends at the first gap longer than quiet. With 150 ms, damage at 130, 180,
               300 and 520 gives paint = 300, so a later cursor blink is left out. Without damage
               both values stay -1. */
            for (int k = 1; k < nd; k++) {
                if (dt[k] - pe > quiet) break;
                pe = dt[k];
            }
            int n = pr->n++;
            pr->map[n] = tmap;
            pr->dmg1[n] = d1;
            pr->paint[n] = pe;
            pr->cpu[n] = tcpu;
            pr->rss[n] = kr;
            pr->pss[n] = kp;
            pr->flt[n] = mf;
            pr->uss[n] = ku;
            printf("%s round %d: map=%.2f dmg1=%.2f paint=%.2f cpu=%.2f rss=%ld pss=%ld uss=%ld minflt=%ld ndmg=%d win=%ux%u\n",
                   pr->name, r + 1, tmap, d1, pe, tcpu, kr, kp, ku, mf, nd, ww, wh);
            fflush(stdout);
            usleep(50 * 1000);
        }
    }
    /* The first program is the reference, and the ratios divide medians, not single rounds: 0.800
       means a fifth less than the reference. */
    double rm = median(P[0].map, P[0].n), rp = median(P[0].paint, P[0].n), rc = median(P[0].cpu, P[0].n),
           rs = median(P[0].pss, P[0].n), ru = median(P[0].uss, P[0].n);
    printf("\n%-14s %4s %8s %8s %8s %8s %8s %8s %8s %7s | %6s %6s %6s %6s %6s\n", "program", "n", "map", "dmg1", "paint",
           "cpu", "RSS", "PSS", "USS", "minflt", "map/r", "pnt/r", "cpu/r", "PSS/r", "USS/r");
    for (int p = 0; p < np; p++) {
        struct prog *pr = &P[p];
        double m = median(pr->map, pr->n), pt = median(pr->paint, pr->n), c = median(pr->cpu, pr->n),
               s = median(pr->pss, pr->n);
        double u = median(pr->uss, pr->n);
        printf("%-14s %4d %8.2f %8.2f %8.2f %8.2f %8.0f %8.0f %8.0f %7.0f | %6.3f %6.3f %6.3f %6.3f %6.3f\n", pr->name, pr->n, m,
               median(pr->dmg1, pr->n), pt, c, median(pr->rss, pr->n), s, u, median(pr->flt, pr->n), m / rm, pt / rp,
               c / rc, s / rs, u / ru);
    }
    return 0;
}
