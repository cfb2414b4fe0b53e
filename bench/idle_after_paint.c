/* SPDX-FileCopyrightText: 2026 Brivo calculator developers
 * SPDX-License-Identifier: GPL-3.0-or-later */
/* LD_PRELOAD shim: ends the process (_exit) the first time the glib main loop
 * is about to block (poll or ppoll with a non-zero timeout called from libglib).
 * IDLE_AFTER_PAINT=1: only once the program has sent an image to the X
 * server (xcb_shm_put_image / xcb_put_image / xcb_copy_area / XPutImage / XShmPutImage).
 * IDLE_LOG=FILE: appends "idle <ms since exec-ish> painted=N" before exiting. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static int painted;
static int (*real_poll)(struct pollfd *, nfds_t, int);

static int from_lib(void *addr, const char *lib) {
    Dl_info i;
    return dladdr(addr, &i) && i.dli_fname && strstr(i.dli_fname, lib);
}

static void finish(const char *why) {
    const char *log = getenv("IDLE_LOG");
    if (log) {
        FILE *f = fopen(log, "a");
        if (f) {
            struct timespec ts;
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
            fprintf(f, "%s painted=%d cpu_ms=%.2f\n", why, painted, ts.tv_sec * 1e3 + ts.tv_nsec / 1e6);
            fclose(f);
        }
    }
    _exit(0);
}

/* call sites already classified: dladdr is costly, so it runs once per site */
static void *site[16];
static int site_glib[16], nsite;
static int glib_site(void *ra) {
    for (int i = 0; i < nsite; i++)
        if (site[i] == ra) return site_glib[i];
    int g = from_lib(ra, "libglib");
    if (nsite < 16) { site[nsite] = ra; site_glib[nsite++] = g; }
    return g;
}
static pid_t main_pid;
static void about_to_wait(void *caller, int blocks) {
    if (!main_pid) main_pid = getpid();
    if (blocks && gettid() == main_pid && glib_site(caller)) {
        const char *ap = getenv("IDLE_AFTER_PAINT");
        if (!(ap && *ap == '1') || painted) finish("idle");
    }
}
int poll(struct pollfd *fds, nfds_t n, int timeout) {
    if (!real_poll) real_poll = dlsym(RTLD_NEXT, "poll");
    about_to_wait(__builtin_return_address(0), timeout != 0);
    return real_poll(fds, n, timeout);
}
/* GLib 2.84 (Debian 13) waits in ppoll, where it has it. */
int ppoll(struct pollfd *fds, nfds_t n, const struct timespec *timeout, const sigset_t *mask) {
    static int (*real_ppoll)(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *);
    if (!real_ppoll) real_ppoll = dlsym(RTLD_NEXT, "ppoll");
    about_to_wait(__builtin_return_address(0), !timeout || timeout->tv_sec != 0 || timeout->tv_nsec != 0);
    return real_ppoll(fds, n, timeout, mask);
}


typedef uint32_t u32;
xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t *c, xcb_drawable_t d, xcb_gcontext_t gc, uint16_t tw, uint16_t th,
                                    uint16_t sx, uint16_t sy, uint16_t sw, uint16_t sh, int16_t dx, int16_t dy,
                                    uint8_t depth, uint8_t format, uint8_t se, u32 seg, u32 off) {
    static xcb_void_cookie_t (*real)(xcb_connection_t *, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t, uint16_t,
                                     uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t, u32, u32);
    if (!real) real = dlsym(dlopen("libxcb-shm.so.0", RTLD_LAZY | RTLD_NOLOAD), "xcb_shm_put_image");
    painted++;
    return real(c, d, gc, tw, th, sx, sy, sw, sh, dx, dy, depth, format, se, seg, off);
}
xcb_void_cookie_t xcb_put_image(xcb_connection_t *c, uint8_t format, xcb_drawable_t d, xcb_gcontext_t gc, uint16_t w,
                                uint16_t h, int16_t x, int16_t y, uint8_t lp, uint8_t depth, u32 len, const uint8_t *data) {
    static xcb_void_cookie_t (*real)(xcb_connection_t *, uint8_t, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t,
                                     int16_t, int16_t, uint8_t, uint8_t, u32, const uint8_t *);
    if (!real) real = dlsym(dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD), "xcb_put_image");
    painted++;
    return real(c, format, d, gc, w, h, x, y, lp, depth, len, data);
}
/* IDLE_AT_MAP=1: end the process when it asks the X server to map a window. */
xcb_void_cookie_t xcb_map_window(xcb_connection_t *c, xcb_window_t w) {
    static xcb_void_cookie_t (*real)(xcb_connection_t *, xcb_window_t);
    if (!real) real = dlsym(dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD), "xcb_map_window");
    const char *m = getenv("IDLE_AT_MAP");
    if (m && *m == '1') finish("map");
    return real(c, w);
}
