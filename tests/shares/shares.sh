#!/usr/bin/env bash
# Starts and stops the shares that the share tests write to, all on loopback:
#   shares.sh sshfs DIR N [uncached]
#                           an sshd on 127.0.0.1 with throw-away keys, and N sshfs mounts
#                           DIR/mnt1 … DIR/mntN of its directory DIR/export; with uncached,
#                           mounted with -o cache=no, as the README asks for folders that
#                           several desktops share
#   shares.sh fat DIR       a FAT image mounted with fusefat at DIR/mnt1, which is also DIR/export
#                           (the spool in the root directory: fusefat loses files in subfolders
#                           under concurrent writers)
#   shares.sh smb DIR N [case-sensitive]
#                           smbd on 127.0.0.1 with its own throw-away config, state and log
#                           in DIR/samba, sharing DIR/export to a guest, and N smbnetfs mounts;
#                           DIR/shareI leads to the share through mount I (the port is part of
#                           the path: libsmbclient reaches a server on any port as host:port);
#                           with case-sensitive, Samba looks names up as given instead of
#                           searching the directory for every name that is not there
#   shares.sh down DIR      unmounts and stops all of the above in DIR
# Exit code 77 when the machine has no FUSE (no /dev/fuse, or the mount is refused).
set -uo pipefail

command=$1
dir=$2
count=${3:-1}
option=${4:-}

die() { echo "shares.sh: $*" >&2; exit 1; }
no_fuse() { echo "shares.sh: no FUSE here: $*" >&2; exit 77; }

# Waits up to 60 s for a command to succeed, polling; a slow machine only waits longer.
wait_for() {
    for _ in $(seq 600); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# A free TCP port on loopback, tried by binding it.
free_port() {
    local port
    for _ in $(seq 50); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

need_fuse() {
    [ -c /dev/fuse ] || no_fuse "/dev/fuse missing"
}

mounted() { grep -q " $1 fuse" /proc/mounts; }

# The FUSE mount $1 was started by the caller; tells a refused mount from a broken one.
await_mount() {
    wait_for mounted "$1" && return 0
    grep -qi "fuse: \(device not found\|failed to open /dev/fuse\|mount failed: Operation not permitted\)" \
        "$dir/mount.log" 2>/dev/null && no_fuse "$(tail -1 "$dir/mount.log")"
    die "mount $1 did not appear: $(tail -3 "$dir/mount.log" 2>/dev/null)"
}

start_sshfs() {
    need_fuse
    mkdir -p "$dir/export" "$dir/ssh"
    ssh-keygen -q -t ed25519 -N '' -f "$dir/ssh/host_key" || die "no host key"
    ssh-keygen -q -t ed25519 -N '' -f "$dir/ssh/user_key" || die "no user key"
    cp "$dir/ssh/user_key.pub" "$dir/ssh/authorized_keys"
    chmod 600 "$dir/ssh/authorized_keys"
    mkdir -p /run/sshd
    local port
    port=$(free_port) || die "no free port"
    cat >"$dir/ssh/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $port
HostKey $dir/ssh/host_key
AuthorizedKeysFile $dir/ssh/authorized_keys
PidFile $dir/ssh/sshd.pid
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
StrictModes no
UsePAM no
Subsystem sftp internal-sftp
CONFIG
    /usr/sbin/sshd -f "$dir/ssh/sshd_config" -E "$dir/ssh/sshd.log" || die "sshd did not start: $(cat "$dir/ssh/sshd.log")"
    local ssh_options=(-o IdentityFile="$dir/ssh/user_key" -o StrictHostKeyChecking=no
                       -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR -p "$port")
    wait_for ssh "${ssh_options[@]}" root@127.0.0.1 true || die "sshd does not answer: $(cat "$dir/ssh/sshd.log")"
    local cache=()
    [ "$option" = uncached ] && cache=(-o cache=no)
    for i in $(seq "$count"); do
        mkdir -p "$dir/mnt$i"
        sshfs -o IdentityFile="$dir/ssh/user_key",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null \
              -o BatchMode=yes,port="$port" "${cache[@]}" "root@127.0.0.1:$dir/export" "$dir/mnt$i" 2>>"$dir/mount.log"
        await_mount "$dir/mnt$i"
    done
}

start_fat() {
    need_fuse
    mkdir -p "$dir/mnt1"
    mkfs.vfat -C "$dir/fat.img" 65536 >/dev/null || die "no FAT image"
    # fusefat keeps its tables unguarded: one request at a time (-s), and no kernel
    # caching of entries whose slots fusefat reuses.
    fusefat -s -o rw+,entry_timeout=0,attr_timeout=0,negative_timeout=0 "$dir/fat.img" "$dir/mnt1" >>"$dir/mount.log" 2>&1 &
    await_mount "$dir/mnt1"
    ln -s mnt1 "$dir/export"
}

start_smb() {
    need_fuse
    mkdir -p "$dir/export" "$dir/samba/private" "$dir/samba/state" "$dir/samba/cache" "$dir/samba/lock"
    chmod 777 "$dir/export"
    local port case_sensitive=auto
    port=$(free_port) || die "no free port"
    [ "$option" = case-sensitive ] && case_sensitive=yes
    cat >"$dir/samba/smb.conf" <<CONFIG
[global]
    interfaces = lo
    bind interfaces only = yes
    smb ports = $port
    disable netbios = yes
    server role = standalone server
    map to guest = Bad User
    guest account = root
    private dir = $dir/samba/private
    state directory = $dir/samba/state
    cache directory = $dir/samba/cache
    lock directory = $dir/samba/lock
    ncalrpc dir = $dir/samba/ncalrpc
    pid directory = $dir/samba
    log file = $dir/samba/log.%m
    server min protocol = SMB2
[spool]
    path = $dir/export
    read only = no
    guest ok = yes
    force user = root
    case sensitive = $case_sensitive
CONFIG
    smbd -D -s "$dir/samba/smb.conf" || die "smbd did not start"
    wait_for bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" || die "smbd does not listen: $(tail -5 "$dir/samba/log.smbd" 2>/dev/null)"
    for i in $(seq "$count"); do
        # smbnetfs and libsmbclient read their settings from $HOME/.smb.
        mkdir -p "$dir/mnt$i" "$dir/smbnetfs$i/.smb"
        printf 'smb_query_browsers "false"\nauth "guest" ""\n' >"$dir/smbnetfs$i/.smb/smbnetfs.conf"
        chmod 600 "$dir/smbnetfs$i/.smb/smbnetfs.conf"
        printf '[global]\n    client min protocol = SMB2\n' >"$dir/smbnetfs$i/.smb/smb.conf"
        HOME="$dir/smbnetfs$i" smbnetfs "$dir/mnt$i" -o log_file="$dir/smbnetfs$i/log" 2>>"$dir/mount.log"
        await_mount "$dir/mnt$i"
        ln -s "mnt$i/127.0.0.1:$port/spool" "$dir/share$i"
        wait_for ls "$dir/share$i/" || die "share not reachable through $dir/mnt$i: $(tail -3 "$dir/smbnetfs$i/log")"
    done
}

stop_all() {
    for mount in "$dir"/mnt*; do
        [ -d "$mount" ] || continue
        mounted "$mount" && { fusermount -u "$mount" 2>/dev/null || fusermount -uz "$mount" 2>/dev/null; }
    done
    # The servers go before their folders do: smbd still writes its logs while it ends.
    for pidfile in "$dir/ssh/sshd.pid" "$dir/samba/smbd.pid"; do
        [ -f "$pidfile" ] || continue
        local pid
        pid=$(cat "$pidfile")
        kill "$pid" 2>/dev/null && wait_for bash -c "! kill -0 $pid 2>/dev/null || grep -q '^State:.*Z' /proc/$pid/status"
    done
    return 0
}

case $command in
    sshfs) start_sshfs ;;
    fat) start_fat ;;
    smb) start_smb ;;
    down) stop_all ;;
    *) die "unknown command $command" ;;
esac
